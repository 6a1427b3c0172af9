/*
 * Fills the completion text when the behaviour starts, from the scene name and remaining lives
 * held by the StateManager.
 */
#include "game/level/UpdateInfo2.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"

namespace game {

UpdateInfo2::UpdateInfo2() = default;


// After the level manager, whose start step sets the values read here.
int UpdateInfo2::ExecutionOrder() const { return WorldManager::EXECUTION_ORDER + 10; }

void UpdateInfo2::Start() {
  StateManager* state = StateManager::Instance.get();
  if (!state) {
    engine::Log::Warning("UpdateInfo2: no StateManager; the completion text stays as it is");
    return;
  }
  // substr keeps at most eight characters, so "World 01" stays whole and a longer name loses its
  // tail.
  if (infoText)
    infoText->text = "You have completed\n" + state->currentScene.substr(0, 8) + "\nwith " +
                     std::to_string(state->livesCurrent) + " lives.";
}

}  // namespace game
