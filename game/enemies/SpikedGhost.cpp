/*
 * Couples the player's jump button to the walker's jump. Update first arms canJump from ground
 * contact and distance, then spends it on AutomaticJump when the button is down, so arming and
 * jumping can happen in one frame. Touching a super mushroom plays the growing animation and
 * removes the mushroom.
 */
#include "game/enemies/SpikedGhost.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/enemies/ContactHelpers.h"
#include "game/enemies/ObjectMovement.h"
#include "game/player/MergedInput.h"

namespace game {

void SpikedGhost::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  m_ObjectMovement = GetComponent<ObjectMovement>();
}

void SpikedGhost::Start() {
  if (!m_ObjectMovement) m_ObjectMovement = GetComponent<ObjectMovement>();
  if (!m_ObjectMovement)
    engine::Log::Warningf("SpikedGhost on '{}': no ObjectMovement on the entity; it cannot jump", entity().path());
  player = scene().FindWithTag("Player");
}

void SpikedGhost::Update() {
  // Only x counts: with minDistanceToJump 3, a ghost at x 10 arms for a player from x 7 to 13 at
  // any height.
  if (!canJump && canJumpAutomatic && player && m_ObjectMovement && m_ObjectMovement->isGrounded &&
      std::fabs(player->transform().position().x - transform().position().x) <= minDistanceToJump)
    canJump = true;
  // The on-screen button first, then the pad, then the keyboard.
  static const MergedInput::Name& jump = MergedInput::Find("Jump");
  jumpButtonHeld = MergedInput::GetButton(jump);
  if (canJump && jumpButtonHeld && m_ObjectMovement) {
    // Without this, a button held down would request another jump every frame.
    canJump = false;
    m_ObjectMovement->AutomaticJump(jumpSpeed.x, jumpSpeed.y);
  }
}

void SpikedGhost::OnCollisionEnter(const engine::Collision& collision) {
  engine::Entity* other = collision.entity;
  // A mushroom already due for removal is skipped, so a second contact report does not trigger
  // growth again.
  if (!other || !contact::TagContains(other->tag(), "Super Mushroom") || other->pendingDestroy()) return;
  GrowUp();
  scene().Destroy(other);
}

void SpikedGhost::GrowUp() {
  isGrowing = true;
  if (m_Animator) m_Animator->SetTrigger("growing");
}

void SpikedGhost::TouchedByRollingHelmet() { FlipAndDie(); }

}  // namespace game
