#include "game/pipes_traps/FinishPipe.h"

#include "engine/core/Scene.h"
#include "game/level/WorldManager.h"

namespace game {

void FinishPipe::Start() {
  VerticalPipe::Start();
  t_WorldManager = scene().FindObjectOfType<WorldManager>();
}

void FinishPipe::FixedUpdate() {
  if (!isPlayer || !isMoving || SinkStep()) return;
  isMoving = false;
  const int opt = completedWorld ? 1 : 2;
  if (!t_WorldManager || !t_WorldManager->BeginHandOver(nextScene, opt, *this)) return;
  t_WorldManager->PlayerCompleteWorld();
  t_WorldManager->SetNextScene(nextScene, opt);
  const float delay = t_WorldManager->worldCompleteClip.length();
  if (completedWorld) t_WorldManager->CompleteWorldAlert(delay);
  else t_WorldManager->LoadNextScene(delay);
}

}  // namespace game
