/*
 * Fills the world and lives texts once at start from the progress holder, so later changes to
 * those values do not show through this class.
 */
#include "game/level/UpdateInfo1.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"

namespace game {

UpdateInfo1::UpdateInfo1() = default;


// After the level manager, whose start step sets the values read here.
int UpdateInfo1::ExecutionOrder() const { return WorldManager::EXECUTION_ORDER + 10; }

void UpdateInfo1::Start() {
  StateManager* state = StateManager::Instance.get();
  if (!state) {
    engine::Log::Warning("UpdateInfo1: no StateManager; the level texts stay as they are");
    return;
  }
  // "World 01-2" becomes "WORLD 01"; a name shorter than 8 characters is used whole.
  std::string title = state->currentScene.substr(0, 8);
  for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (worldText) worldText->text = title;
  if (livesText) livesText->text = std::to_string(state->livesCurrent);
}

}  // namespace game
