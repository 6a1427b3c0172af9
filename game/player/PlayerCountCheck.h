#pragma once
// PlayerCountCheck: the `--check-data` check that a map holds at most one
// Player: the camera, the goals and the saved progress follow one.
namespace engine {
struct SceneCheckContext;
}  // namespace engine

namespace game {

class PlayerCountCheck {
 public:
  /// Adds the check to `--check-data`.
  static void Register();
  static void Check(engine::SceneCheckContext& context);
};

}  // namespace game
