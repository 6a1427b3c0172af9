#pragma once
// SpawnPlane: a sensor area that releases copies of a walker template at its
// release points (its child entities) while the player is inside, `times`
// waves `wait` seconds apart, then removes itself. Each copy walks off in the
// plane's direction with the plane's start velocity; the shared template is
// never changed.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/spawners/ReleasePoints.h"

namespace game {

class SpawnPlane : public engine::Behaviour {
 public:
  engine::Prefab objectToSpawn;
  /// Start velocity of each released walker, world units per second.
  engine::Vec2 initialSpeed{};
  /// Walking direction of each released walker (−1 left, +1 right).
  float directionX = -1;
  /// Waves still to release; the plane removes itself after the last one.
  int times = 1;
  /// Seconds between waves.
  float wait = 1;
  /// Seconds accumulated toward the next wave; starts at wait.
  float waited = 0;
  /// The player is inside the plane's area.
  bool active = false;

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "objectToSpawn", objectToSpawn);
    v("initialSpeed", initialSpeed);
    v("directionX", directionX);
    v("times", times);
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
