#pragma once
// WorldCardsCheck: the `--check-data` check of the main menu's world cards.
// A world card is played by loading the scene it is named after, so every card
// of `worlds` must name a scene of the game, and the cards must go in world
// order (element i carries world i + 1's number), because the saved progress
// counts worlds by position. Coming-soon cards name worlds not in the game yet
// and are left alone.
namespace engine {
struct SceneCheckContext;
}  // namespace engine

namespace game {

class WorldCardsCheck {
 public:
  /// Adds the check to `--check-data`.
  static void Register();
  static void Check(engine::SceneCheckContext& context);
};

}  // namespace game
