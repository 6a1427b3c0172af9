/*
 * Keeps two child bodies static until a player collider is reported inside the sensor, then frees
 * both in the same call. Awake finds the links that Start and the trigger use. Each link is tested
 * on its own, so a platform lacking one half still drops the other.
 */
#include "game/pipes_traps/PlatformBreakingTrap.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void PlatformBreakingTrap::Awake() {
  left = entity().FindChild("Left");
  right = entity().FindChild("Right");
  leftBody = left ? left->GetComponent<engine::Rigidbody2D>() : nullptr;
  rightBody = right ? right->GetComponent<engine::Rigidbody2D>() : nullptr;
  m_BoxCollider = GetComponent<engine::BoxCollider2D>();
  if (!leftBody || !rightBody || !m_BoxCollider)
    engine::Log::Warningf(
        "PlatformBreakingTrap '{}': needs a box sensor and the children \"Left\" and \"Right\" with a Rigidbody2D each",
        entity().path());
}

void PlatformBreakingTrap::Start() {
  if (leftBody) leftBody->SetBodyType(engine::BodyType::Static);
  if (rightBody) rightBody->SetBodyType(engine::BodyType::Static);
}

void PlatformBreakingTrap::OnTriggerStay(engine::Collider& other) {
  if (broken || other.entity().tag().find("Player") == std::string::npos) return;
  // Set before anything is changed, so a second player collider reported in the same step returns
  // at the test above.
  broken = true;
  if (m_BoxCollider) m_BoxCollider->enabled = false;
  if (leftBody) leftBody->SetBodyType(engine::BodyType::Dynamic);
  if (rightBody) rightBody->SetBodyType(engine::BodyType::Dynamic);
}

}  // namespace game
