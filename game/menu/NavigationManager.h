#pragma once
// NavigationManager: the actions of the secondary buttons of the menu and the
// levels: share a message about a world or about the game, open the game's
// store page, quit. It has no fields and keeps no state.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"

namespace game {

class NavigationManager : public engine::Behaviour {
 public:
  /// Where the app cannot end itself (a browser page), the menu's "Quit
  /// Button" is hidden.
  void Start() override;

  /// Shares a message about one world: from the menu, the card whose Share
  /// button is selected; in a level, the world being played.
  void ShareWorld();
  /// Shares an invitation to play the game.
  void ShareGame();
  /// Opens the game's page in the store app of the platform (phones only).
  void OpenMarketUrl();
  /// Asks the platform to quit the app.
  void QuitGame();

  /// "Android: <web link>\nIOS: <web link>", from the configured store hosts
  /// and the app identifier.
  static std::string StoreLinksText();
  /// The share text of ShareWorld for world title `worldTitle` (e.g. "World 01").
  static std::string WorldShareText(const std::string& worldTitle);
  /// The share text of ShareGame.
  static std::string GameShareText();

 private:
  engine::Co Sharing(std::string message);
};

}  // namespace game
