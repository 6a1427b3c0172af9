/*
 * Enters the concrete pipe and trap classes in the shared component registry, each under a string
 * name. The common bases VerticalPipe and FallsWhenStoodOn are not entered themselves; they take
 * part only through the classes derived from them.
 */
#include "game/pipes_traps/PipesTrapsModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/pipes_traps/BrickFallingTrap.h"
#include "game/pipes_traps/EnemyPipe.h"
#include "game/pipes_traps/FinishPipe.h"
#include "game/pipes_traps/FinishSidePipe.h"
#include "game/pipes_traps/GroundFallingTrap.h"
#include "game/pipes_traps/GroundSplittingTrap.h"
#include "game/pipes_traps/PlatformBreakingTrap.h"
#include "game/pipes_traps/PlatformFallingTrap.h"
#include "game/pipes_traps/PlatformGlidingTrap.h"
#include "game/pipes_traps/PushbackPipe.h"
#include "game/pipes_traps/RocketPipe.h"
#include "game/pipes_traps/SpikeTrap.h"
#include "game/pipes_traps/WarpPipe.h"
// Complete types for the links the registered classes hold.
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

// A further pipe or trap needs its include above and a line here. The names are separate string
// literals, so renaming a class does not change the name it is registered under.
void RegisterPipesTrapsComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<WarpPipe>("WarpPipe");
  registry.Register<FinishPipe>("FinishPipe");
  registry.Register<FinishSidePipe>("FinishSidePipe");
  registry.Register<RocketPipe>("RocketPipe");
  registry.Register<PushbackPipe>("PushbackPipe");
  registry.Register<EnemyPipe>("EnemyPipe");
  // These two share their behaviour through FallsWhenStoodOn and differ only in the name they pass
  // for its warnings.
  registry.Register<GroundFallingTrap>("GroundFallingTrap");
  registry.Register<PlatformFallingTrap>("PlatformFallingTrap");
  registry.Register<GroundSplittingTrap>("GroundSplittingTrap");
  registry.Register<BrickFallingTrap>("BrickFallingTrap");
  registry.Register<PlatformBreakingTrap>("PlatformBreakingTrap");
  registry.Register<PlatformGlidingTrap>("PlatformGlidingTrap");
  registry.Register<SpikeTrap>("SpikeTrap");
}

}  // namespace game
