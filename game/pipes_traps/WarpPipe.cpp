/*
 * Sinks the platform under the player, then at the stop either gives the player back or has the
 * WorldManager load nextScene.
 */
#include "game/pipes_traps/WarpPipe.h"

#include "engine/core/Scene.h"
#include "game/level/WorldManager.h"

namespace game {

void WarpPipe::Start() {
  VerticalPipe::Start();
  t_WorldManager = scene().FindObjectOfType<WorldManager>();
}

void WarpPipe::FixedUpdate() {
  if (!isPlayer || !isMoving || SinkStep()) return;
  isMoving = false;
  if (!WorldManager::CanLeaveTo(nextScene, 3)) {
    GiveBack(nextScene);
    return;
  }
  if (!t_WorldManager || !t_WorldManager->BeginHandOver(nextScene, 3, *this)) return;
  // LoadNextScene is given only a time, so the target is set first.
  t_WorldManager->SetNextScene(nextScene, 3);
  t_WorldManager->LoadNextScene(pipeDownClip.length());
}

}  // namespace game
