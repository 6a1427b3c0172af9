/*
 * Enters the spawner behaviours in the engine's shared component registry, each under a name
 * spelled like its class.
 */
#include "game/spawners/SpawnerModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/spawners/DestroyAfterDelay.h"
#include "game/spawners/DestroyOutOfScreen.h"
#include "game/spawners/EruptionMovement.h"
#include "game/spawners/EruptionPlane.h"
#include "game/spawners/MovingPlatformObjectDetector.h"
#include "game/spawners/MovingPlatformVerticalSpawner.h"
#include "game/spawners/SpawnPlane.h"

namespace game {

void RegisterSpawnerComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // ReleasePlane has no entry: its protected constructor keeps it from being made on its own, so
  // the derived SpawnPlane is entered instead.
  registry.Register<SpawnPlane>("SpawnPlane");
  registry.Register<EruptionPlane>("EruptionPlane");
  registry.Register<EruptionMovement>("EruptionMovement");
  registry.Register<MovingPlatformVerticalSpawner>("MovingPlatformVerticalSpawner");
  registry.Register<MovingPlatformObjectDetector>("MovingPlatformObjectDetector");
  registry.Register<DestroyAfterDelay>("DestroyAfterDelay");
  registry.Register<DestroyOutOfScreen>("DestroyOutOfScreen");
}

}  // namespace game
