#include "game/app/GameModule.h"

#include "game/level/LevelModule.h"
#include "game/menu/MenuModule.h"
#include "game/pipes_traps/PipesTrapsModule.h"
#include "game/player/PlayerModule.h"

namespace game {

void RegisterGameComponents() {
  RegisterPlayerComponents();
  RegisterLevelComponents();
  RegisterMenuComponents();
  RegisterPipesTrapsComponents();
}

}  // namespace game
