#include "game/spawners/SpawnPlane.h"

#include "engine/core/Time.h"
#include "game/enemies/ObjectMovement.h"

namespace game {

void SpawnPlane::Start() {
  points.clear();
  CollectReleasePoints(transform(), points);
  waited = wait;  // the first wave comes at the first step the player is inside
}

void SpawnPlane::FixedUpdate() {
  if (!active) return;
  waited += engine::Time::deltaTime;
  if (waited + WAIT_TOLERANCE < wait) return;
  waited = 0;
  if (times <= 0 || objectToSpawn.empty()) return;
  for (const engine::EntityRef& point : points) {
    if (!point) continue;
    engine::Entity* copy = scene().Instantiate(objectToSpawn, point->transform().position(), 0);
    if (!copy) break;  // the template is missing: already reported
    // The copy starts on its first step, so what it is given here is what it starts from.
    if (auto* walker = copy->GetComponent<ObjectMovement>()) {
      walker->SetDirectionX(directionX);
      walker->SetInitialSpeed(initialSpeed);
    }
  }
  if (--times == 0) scene().Destroy(&entity());
}

void SpawnPlane::OnTriggerEnter(engine::Collider& other) {
  if (presence.Enter(other)) active = true;
}

void SpawnPlane::OnTriggerExit(engine::Collider& other) {
  if (presence.Exit(other)) active = false;
}

}  // namespace game
