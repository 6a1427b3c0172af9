/*
 * Reacts to a super mushroom by growing and to a stomp by freezing and scheduling its own removal.
 * Awake caches the Animator, and both reactions work without one: the state still changes and just
 * the trigger is skipped.
 */
#include "game/enemies/StompableGhost.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

void StompableGhost::Awake() { m_Animator = GetComponent<engine::Animator>(); }

void StompableGhost::OnCollisionEnter(const engine::Collision& collision) {
  engine::Entity* other = collision.entity;
  if (!other || !contact::TagContains(other->tag(), "Super Mushroom")) return;
  // A mushroom already eaten stays listed until the frame ends.
  if (other->pendingDestroy()) return;
  GrowUp();
  scene().Destroy(other);
}

void StompableGhost::GrowUp() {
  isGrowing = true;
  if (m_Animator) m_Animator->SetTrigger("growing");
}

void StompableGhost::TouchedByRollingHelmet() { FlipAndDie(); }

void StompableGhost::StompedByPlayer() {
  if (isSquashed) return;
  isSquashed = true;
  // Covers just the calls in this method, while isSquashed stays set and turns later stomps away.
  isBeingStomped = true;
  StopInteraction();
  if (m_Animator) m_Animator->SetTrigger("stomping");
  scene().Destroy(&entity(), stompedDuration);
  isBeingStomped = false;
}

}  // namespace game
