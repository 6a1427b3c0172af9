#pragma once
// EruptionPlane: a sensor area that throws copies of a projectile template
// from its release points (its child entities), wave after wave, while it is
// active: while the player is inside, or once a fire flower switched it on.
// Each copy's EruptionMovement gets a fresh random start velocity.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/spawners/ReleasePoints.h"

namespace game {

class EruptionPlane : public engine::Behaviour {
 public:
  engine::Prefab objectToSpawn;
  /// Bounds of the random start velocity (closed ranges), world units per second.
  float minInitialSpeedX = -5;
  float maxInitialSpeedX = 5;
  float minInitialSpeedY = 10;
  float maxInitialSpeedY = 20;
  /// Seconds between waves.
  float wait = 1;
  /// Seconds accumulated toward the next wave; starts at wait.
  float waited = 0;
  /// Releasing is on.
  bool active = false;

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "objectToSpawn", objectToSpawn);
    v("minInitialSpeedX", minInitialSpeedX);
    v("maxInitialSpeedX", maxInitialSpeedX);
    v("minInitialSpeedY", minInitialSpeedY);
    v("maxInitialSpeedY", maxInitialSpeedY);
    v("wait", wait);
    v("waited", waited);
    v("active", active);
  }

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  std::vector<engine::EntityRef> points;
  PlayerPresence presence;
};

}  // namespace game
