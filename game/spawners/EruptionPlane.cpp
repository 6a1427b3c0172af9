#include "game/spawners/EruptionPlane.h"

#include "engine/core/Random.h"
#include "game/spawners/EruptionMovement.h"

namespace game {

void EruptionPlane::FixedUpdate() {
  if (!WaveDue() || objectToSpawn.empty()) return;
  ReleaseWave([this](engine::Entity& copy) {
    // A fresh start velocity for every copy, x drawn before y.
    if (auto* motor = copy.GetComponent<EruptionMovement>()) {
      const float x = engine::Random::Range(minInitialSpeedX, maxInitialSpeedX);
      const float y = engine::Random::Range(minInitialSpeedY, maxInitialSpeedY);
      motor->SetInitialSpeed({x, y});
    }
  });
}

}  // namespace game
