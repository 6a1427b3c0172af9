#pragma once
// EruptionPlane: a sensor area that throws copies of a projectile template
// from its release points (its child entities), wave after wave, while it is
// active: while the player is inside, or once a fire flower switched it on.
// Each copy's EruptionMovement gets a fresh random start velocity. The timing
// and the release are ReleasePlane's.
#include "game/spawners/ReleasePlane.h"

namespace game {

class EruptionPlane : public ReleasePlane {
 public:
  /// Bounds of the random start velocity (closed ranges), world units per second.
  float minInitialSpeedX = -5;
  float maxInitialSpeedX = 5;
  float minInitialSpeedY = 10;
  float maxInitialSpeedY = 20;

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

  void FixedUpdate() override;
};

}  // namespace game
