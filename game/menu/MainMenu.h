#pragma once
// MainMenu: fills the world cards of the menu from the saved progress and
// starts the chosen world where the player left it.
//
// Each card (an entity named exactly after its world's first scene, e.g.
// "World 01") has the children "Info Text", "Play Button" (with "Text" and
// "Image"), "Share Button" and "Lock Image". Worlds before the highest one
// reached show their best lives count, the reached one is playable and
// scrolled into view, later ones are locked; coming-soon cards are always
// locked. The reached card is scrolled to the middle of the menu wherever it
// lies in the row (a scroll view that springs back then keeps the row's ends
// over the view).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRef.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class MainMenu : public engine::Behaviour {
 public:
  /// Highest world reached; replaced at start by the stored "WorldReached"
  /// (this value is the default when the key is absent).
  int worldReached = 1;
  /// The world cards in world order: element i is world i + 1.
  std::vector<engine::EntityRef> worlds;
  /// Cards of worlds that are not in the game yet.
  std::vector<engine::EntityRef> worldsComingSoon;
  /// The panel that carries the cards and scrolls horizontally.
  engine::Ref<engine::RectTransform> worldsPanelRT;
  /// Pictures of a card's Play button.
  engine::SpriteRef playIcon;
  engine::SpriteRef lockIcon;
  /// Shows the app's version.
  engine::Ref<engine::Text> versionText;

  template <class V>
  void Fields(V& v) {
    v("worldReached", worldReached);
    v("worlds", worlds);
    v("worldsComingSoon", worldsComingSoon);
    v("worldsPanelRT", worldsPanelRT);
    v("playIcon", playIcon);
    v("lockIcon", lockIcon);
    v("versionText", versionText);
  }

  void Start() override;

  /// Bound to every card's Play button: enters the world of the card whose
  /// button is selected and loads the scene where that world was left.
  void LoadWorld();

 private:
  enum class CardState { Completed, Reached, Locked, ComingSoon };

  void MigrateLevelReached();
  void SetUpCard(engine::Entity& card, CardState state);
  engine::Co scrollToWorldReached(engine::EntityRef worl);
};

}  // namespace game
