/*
 * Does the timing and the copying for release planes: the triggers switch the plane on and off,
 * WaveDue counts time while it is on, and ReleaseWave puts copies at the points that Start
 * gathered.
 */
#include "game/spawners/ReleasePlane.h"

#include "engine/core/Time.h"

namespace game {

void ReleasePlane::Start() {
  points.clear();
  CollectReleasePoints(transform(), points);
  waited = wait;  // the first wave comes at the first step the plane is active
}

bool ReleasePlane::WaveDue() {
  // Time off adds nothing and clears nothing, so a plane entered again goes on from its old count.
  if (!active) return false;
  waited += engine::Time::deltaTime;
  if (waited + WAIT_TOLERANCE < wait) return false;
  waited = 0;
  return true;
}

void ReleasePlane::ReleaseWave(const std::function<void(engine::Entity& copy)>& adjust) {
  for (const engine::EntityRef& point : points) {
    if (!point) continue;
    engine::Entity* copy = scene().Instantiate(objectToSpawn, point->transform().position(), 0);
    if (!copy) return;
    adjust(*copy);
  }
}

void ReleasePlane::OnTriggerEnter(engine::Collider& other) {
  if (presence.Enter(other)) active = true;
}

void ReleasePlane::OnTriggerExit(engine::Collider& other) {
  if (presence.Exit(other)) active = false;
}

}  // namespace game
