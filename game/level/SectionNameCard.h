#pragma once
// SectionNameCard: the name of a world section in capitals ("WORLD 02",
// "WORLD 02-2") shown over the level for a moment when the player enters it
// from the menu or goes on to it through a goal, the way a level opens: fully
// for showSeconds, then fading out over fadeSeconds, in real time, from the
// moment play begins (after an advert card over the start). It is only
// a text: presses go through it and play goes on under it. A restart, a warp
// (into or out of a bonus room) and scenes that are not world sections
// ("World 01 Bonus", the showcase scenes) show no card; the level manager
// decides when to call Show.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class SectionNameCard : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;  // the card's text; its entity is shown only with the card
  float showSeconds = 1.0f;
  float fadeSeconds = 0.5f;

  SectionNameCard();

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("showSeconds", showSeconds);
    v("fadeSeconds", fadeSeconds);
  }

  /// "World NN" or "World NN-K": the scenes a card names.
  static bool IsSectionName(const std::string& sceneName);
  /// Shows the card for `sceneName` when it names a section; false (nothing
  /// shown) otherwise.
  bool Show(const std::string& sceneName);
  /// Whether the card is on screen now.
  bool showing() const;

 private:
  engine::Co ShowCo();
  float baseAlpha_ = 1.0f;
};

}  // namespace game
