#pragma once
// EventSystem: which user-interface element is selected. The last button
// pressed becomes selected; the arrow keys and the pad's d-pad move the
// selection to the nearest interactable button in that direction; Enter and
// the pad's A button click the selected one. One selection for the whole
// runtime: a destroyed element simply stops being selected.
#include "engine/core/Ref.h"

namespace engine {

class Entity;

class EventSystem {
 public:
  static Entity* currentSelected();
  static void SetSelected(Entity* e);
  /// True while the selection was last moved by keys or pad (it is drawn highlighted then).
  static bool navigating();
  static void SetNavigating(bool v);
};

}  // namespace engine
