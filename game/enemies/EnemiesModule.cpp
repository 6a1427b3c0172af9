#include "game/enemies/EnemiesModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/ObjectMovement.h"
#include "game/enemies/ParachuteGhost.h"
#include "game/enemies/RocketGhost.h"

namespace game {

void RegisterEnemyComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<ObjectMovement>("ObjectMovement");
  registry.Register<Ghost>("Ghost");
  registry.Register<RocketGhost>("RocketGhost");
  registry.Register<ParachuteGhost>("ParachuteGhost");
}

}  // namespace game
