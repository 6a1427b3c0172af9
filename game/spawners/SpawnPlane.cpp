/*
 * Releases due waves, hands each walker its start values and removes the plane after the last.
 */
#include "game/spawners/SpawnPlane.h"

#include "game/enemies/ObjectMovement.h"

namespace game {

void SpawnPlane::FixedUpdate() {
  if (!WaveDue()) return;
  // An empty template uses up no wave.
  if (times <= 0 || objectToSpawn.empty()) return;
  ReleaseWave([this](engine::Entity& copy) {
    if (auto* walker = copy.GetComponent<ObjectMovement>()) {
      walker->SetDirectionX(directionX);
      walker->SetInitialSpeed(initialSpeed);
    }
  });
  if (--times == 0) scene().Destroy(&entity());
}

}  // namespace game
