/*
 * Sinks the platform each physics step while the player touches it, then at the stop either undoes
 * the entry or hands the level over to the WorldManager.
 */
#include "game/pipes_traps/FinishPipe.h"

#include "engine/core/Scene.h"
#include "game/level/LevelExit.h"
#include "game/level/WorldManager.h"

namespace game {

void FinishPipe::Start() {
  VerticalPipe::Start();
  t_WorldManager = scene().FindObjectOfType<WorldManager>();
}

void FinishPipe::FixedUpdate() {
  if (!isPlayer || !isMoving || SinkStep()) return;
  // Cleared before the hand-over, so later steps return at the guard above.
  isMoving = false;
  if (!WorldManager::CanLeaveTo(nextScene, LevelExitOption(completedWorld))) {
    GiveBack(nextScene);
    return;
  }
  if (!t_WorldManager || !t_WorldManager->BeginHandOver(nextScene, LevelExitOption(completedWorld), *this)) return;
  t_WorldManager->PlayerCompleteWorld();
  LeaveLevel(*t_WorldManager, nextScene, completedWorld, t_WorldManager->worldCompleteClip.length());
}

}  // namespace game
