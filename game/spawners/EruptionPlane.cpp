#include "game/spawners/EruptionPlane.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/spawners/EruptionMovement.h"

namespace game {

void EruptionPlane::Start() {
  points.clear();
  CollectReleasePoints(transform(), points);
  waited = wait;  // the first wave comes at the first step the plane is active
}

void EruptionPlane::FixedUpdate() {
  if (!active) return;
  waited += engine::Time::deltaTime;
  if (waited + WAIT_TOLERANCE < wait) return;
  waited = 0;
  if (objectToSpawn.empty()) return;
  for (const engine::EntityRef& point : points) {
    if (!point) continue;
    engine::Entity* copy = scene().Instantiate(objectToSpawn, point->transform().position(), 0);
    if (!copy) return;  // the template is missing: already reported
    // The copy (never the shared template) gets a fresh start velocity, x drawn before y.
    if (auto* motor = copy->GetComponent<EruptionMovement>()) {
      const float x = engine::Random::Range(minInitialSpeedX, maxInitialSpeedX);
      const float y = engine::Random::Range(minInitialSpeedY, maxInitialSpeedY);
      motor->SetInitialSpeed({x, y});
    }
  }
}

void EruptionPlane::OnTriggerEnter(engine::Collider& other) {
  if (presence.Enter(other)) active = true;
}

void EruptionPlane::OnTriggerExit(engine::Collider& other) {
  if (presence.Exit(other)) active = false;
}

}  // namespace game
