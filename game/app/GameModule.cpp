#include "game/app/GameModule.h"

#include "game/blocks/BlocksModule.h"
#include "game/level/LevelModule.h"
#include "game/menu/MenuModule.h"
#include "game/player/PlayerModule.h"

namespace game {

void RegisterGameComponents() {
  RegisterPlayerComponents();
  RegisterLevelComponents();
  RegisterMenuComponents();
  RegisterBlocksComponents();
}

}  // namespace game
