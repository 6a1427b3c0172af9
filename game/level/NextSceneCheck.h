#pragma once
// NextSceneCheck: the `--check-data` check that every goal's nextScene names a
// scene the game can load. A goal that completes a world (completedWorld) may
// also name the first scene of a world the main menu has a card for, before
// that world's scenes are in the game (a card shown as coming soon, after the
// last world).
#include <string>
#include <vector>

namespace engine {
class SceneManifest;
struct SceneCheckContext;
}  // namespace engine

namespace game {

class NextSceneCheck {
 public:
  /// Adds the check to `--check-data`.
  static void Register();
  static void Check(engine::SceneCheckContext& context);
  /// Names of the world cards (playable and coming soon) of the "Main Menu" scene.
  static std::vector<std::string> MenuWorlds(engine::SceneManifest& manifest);
};

}  // namespace game
