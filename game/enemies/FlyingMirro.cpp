#include "game/enemies/FlyingMirro.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

void FlyingMirro::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  m_Body = GetComponent<engine::Rigidbody2D>();
}

void FlyingMirro::StompedByPlayer() {
  // Reports of one landing (both player colliders, and the step after) count once.
  if (contact::SameLanding(lastStompStep)) return;
  FallOutOfPlay();
  isBeingStomped = true;
  if (m_Animator) m_Animator->SetTrigger("falling");
  if (m_Body) {
    m_Body->SetVelocity(m_Body->velocity() + fellVelocity);
    m_Body->SetGravityScale(FALLING_GRAVITY);
  }
  isBeingStomped = false;
}

}  // namespace game
