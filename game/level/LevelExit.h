#pragma once
// How the goals of a level (castle, Tovik, finish pipes) leave it, once the
// world manager has accepted the hand-over: the progress is recorded, then
// either the complete panel shows (the goal ends its world) or the next
// section loads, after `delay` seconds of real time.
#include <string>

#include "game/level/WorldManager.h"

namespace game {

/// The option SetNextScene and BeginHandOver take for a goal's exit.
inline int LevelExitOption(bool completedWorld) { return completedWorld ? 1 : 2; }

inline void LeaveLevel(WorldManager& world, const std::string& nextScene, bool completedWorld, float delay) {
  world.SetNextScene(nextScene, LevelExitOption(completedWorld));
  if (completedWorld) world.CompleteWorldAlert(delay);
  else world.LoadNextScene(delay);
}

}  // namespace game
