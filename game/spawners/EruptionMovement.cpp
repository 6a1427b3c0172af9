#include "game/spawners/EruptionMovement.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {
constexpr float DEGREES_PER_RADIAN = 57.29578f;
}

void EruptionMovement::Start() {
  m_Body = GetComponent<engine::Rigidbody2D>();
  if (m_Body) m_Body->SetVelocity(initialSpeed);
}

void EruptionMovement::Update() {
  if (!m_Body) return;
  const engine::Vec2 v = m_Body->velocity();
  // Local up along the velocity; a projectile at rest points down (atan2(0, 0) = 0).
  transform().SetRotation(std::atan2(v.y, v.x) * DEGREES_PER_RADIAN - 90.0f);
}

}  // namespace game
