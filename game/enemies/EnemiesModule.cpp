/*
 * Fills the shared component registry with the enemy behaviours, pairing each class with a string
 * equal to its name. The bases Enemy, DisguisedEnemy and StompableGhost are not in the list, and
 * the fire hazards are registered separately by RegisterHazardComponents.
 */
#include "game/enemies/EnemiesModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/enemies/CatThwomp.h"
#include "game/enemies/CloudEvil.h"
#include "game/enemies/Dragonfly.h"
#include "game/enemies/FlyingMirro.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/ObjectMovement.h"
#include "game/enemies/ParachuteGhost.h"
#include "game/enemies/PoisonousMushroom.h"
#include "game/enemies/Robot.h"
#include "game/enemies/RocketGhost.h"
#include "game/enemies/SealGhost.h"
#include "game/enemies/SpikedGhost.h"
#include "game/enemies/StarmanTroll.h"
#include "game/enemies/TaskaBear.h"

namespace game {

void RegisterEnemyComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<ObjectMovement>("ObjectMovement");
  // Ghost adds nothing to StompableGhost; the empty class exists as a type to register under its
  // own name.
  registry.Register<Ghost>("Ghost");
  registry.Register<RocketGhost>("RocketGhost");
  registry.Register<SpikedGhost>("SpikedGhost");
  registry.Register<SealGhost>("SealGhost");
  registry.Register<FlyingMirro>("FlyingMirro");
  registry.Register<ParachuteGhost>("ParachuteGhost");
  registry.Register<Dragonfly>("Dragonfly");
  registry.Register<CatThwomp>("CatThwomp");
  // CloudEvil is likewise empty, but its base could not stand in for it: DisguisedEnemy has a
  // protected constructor.
  registry.Register<CloudEvil>("CloudEvil");
  registry.Register<StarmanTroll>("StarmanTroll");
  registry.Register<PoisonousMushroom>("PoisonousMushroom");
  registry.Register<TaskaBear>("TaskaBear");
  registry.Register<Robot>("Robot");
}

}  // namespace game
