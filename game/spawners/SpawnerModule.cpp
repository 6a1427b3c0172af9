#include "game/spawners/SpawnerModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/spawners/DestroyAfterDelay.h"
#include "game/spawners/DestroyOutOfScreen.h"
#include "game/spawners/EruptionMovement.h"
#include "game/spawners/EruptionPlane.h"

namespace game {

void RegisterSpawnerComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<EruptionPlane>("EruptionPlane");
  registry.Register<EruptionMovement>("EruptionMovement");
  registry.Register<DestroyAfterDelay>("DestroyAfterDelay");
  registry.Register<DestroyOutOfScreen>("DestroyOutOfScreen");
}

}  // namespace game
