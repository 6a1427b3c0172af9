/*
 * Gathers the registration functions of the game's modules behind one call. A new module joins by
 * including its header and adding its call to this list; until then its components stay
 * unregistered through this path.
 */
#include "game/app/GameModule.h"

#include "game/blocks/BlocksModule.h"
#include "game/boss/BossModule.h"
#include "game/enemies/EnemiesModule.h"
#include "game/enemies/HazardModule.h"
#include "game/level/LevelModule.h"
#include "game/menu/MenuModule.h"
#include "game/pipes_traps/PipesTrapsModule.h"
#include "game/player/PlayerModule.h"
#include "game/spawners/SpawnerModule.h"

namespace game {

void RegisterGameComponents() {
  RegisterPlayerComponents();
  RegisterLevelComponents();
  RegisterMenuComponents();
  RegisterEnemyComponents();
  RegisterHazardComponents();
  RegisterSpawnerComponents();
  RegisterBlocksComponents();
  RegisterPipesTrapsComponents();
  RegisterBossComponents();
}

}  // namespace game
