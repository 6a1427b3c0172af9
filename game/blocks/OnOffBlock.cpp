/*
 * Splits a hit in two: the contact hook toggles the state, plays the sound and updates the
 * animator at once, while the bounce waits in a latch for the next Update. The state can therefore
 * flip during a bounce that StartBounce refuses to restart.
 */
#include "game/blocks/OnOffBlock.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "game/blocks/BlockContact.h"

namespace game {

void OnOffBlock::Awake() { m_Animator = GetComponent<engine::Animator>(); }

void OnOffBlock::Update() {
  // The block's own speed: it never changes.
  if (isBottomHitting.Take()) StartBounce(BOTTOM_BOUNCE, MOVE_SPEED);
}

void OnOffBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity) return;
  engine::Entity& other = *collision.entity;
  // Runs ahead of the player and normal filter because OnCollisionExit ends touches of every
  // entity unfiltered.
  touches.Begin(other);
  engine::Vec2 normal;
  if (!block::FirstNormal(collision, normal) || normal != block::FROM_BELOW || !block::TagContains(other, "Player"))
    return;
  // One toggle per touch, even while the block is still bouncing.
  if (!touches.Act(other)) return;
  if (audioSource) audioSource->PlayOneShot(jumpBlockClip);
  isBottomHitting.Set();
  isOn = !isOn;
  if (m_Animator) m_Animator->SetBool("on", isOn);
}

void OnOffBlock::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.entity) return;
  touches.End(*collision.entity);
}

}  // namespace game
