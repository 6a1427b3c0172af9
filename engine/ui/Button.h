#pragma once
// Button: a pressable user-interface element. A click runs its `action`, a
// name "Type.Method" registered with UiActions (e.g. "WorldManager.PauseWorld"),
// on the component of that type on `target` (or, when target is empty, on the
// first active component of that type in the scene), then its onClick
// listeners. A button that is not interactable ignores clicks and draws its
// graphic greyed; one scaled to 0 is hidden and ignores clicks too.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace engine {

class Button : public Component {
 public:
  bool interactable = true;
  /// The image tinted for the button's state; when empty, the Image on the button's entity.
  Ref<Image> targetGraphic;
  std::string action;
  /// Argument for actions that take one (a number, a word, true/false); "" for none.
  std::string actionArgument;
  EntityRef target;

  template <class V> void Fields(V& v) {
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("action", action);
    v("actionArgument", actionArgument);
    v("target", target);
  }

  Button() = default;

  /// Code listeners, run after the action on every click.
  std::vector<std::function<void()>> onClick;
  /// Told the path of every button about to run its click (the input recorder).
  static inline std::function<void(const std::string& path)> clickObserver;

  /// Runs the action and the listeners; false (nothing run) when the button is
  /// not interactable, disabled, inactive or hidden.
  bool Click();
  /// Interactable, enabled, on an active entity and not hidden by a scale of 0.
  bool IsInteractable() const;
  /// targetGraphic, else the Image on the button's entity (may be nullptr).
  Image* image() const;
};

}  // namespace engine
