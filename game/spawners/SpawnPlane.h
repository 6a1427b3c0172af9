#pragma once
// SpawnPlane: a sensor area that releases copies of a walker template at its
// release points (its child entities) while the player is inside, `times`
// waves `wait` seconds apart, then removes itself. Each copy walks off in the
// plane's direction with the plane's start velocity; the shared template is
// never changed. The timing and the release are ReleasePlane's.
#include "game/spawners/ReleasePlane.h"

namespace game {

class SpawnPlane : public ReleasePlane {
 public:
  /// Start velocity of each released walker, world units per second.
  engine::Vec2 initialSpeed{};
  /// Walking direction of each released walker (−1 left, +1 right).
  float directionX = -1;
  /// Waves still to release; the plane removes itself after the last one.
  int times = 1;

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

  void FixedUpdate() override;
};

}  // namespace game
