/*
 * Ties the behaviour types to their registry names and, in the same call, installs the scene check
 * on Players.
 */
#include "game/player/PlayerModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/enemies/Enemy.h"
#include "game/player/MainCamera.h"
#include "game/player/MainCameraLetterbox.h"
#include "game/player/Player.h"
#include "game/player/PlayerCountCheck.h"
#include "game/player/PlayerMovement.h"

namespace game {

void RegisterPlayerComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<PlayerMovement>("PlayerMovement");
  registry.Register<Player>("Player");
  registry.Register<MainCamera>("MainCamera");
  // Optional beside a MainCamera: its Start looks for this component on its own entity and uses
  // 16:9 without one.
  registry.Register<MainCameraAspectRatio>("MainCameraAspectRatio");
  registry.Register<Enemy>("Enemy");
  PlayerCountCheck::Register();
}

}  // namespace game
