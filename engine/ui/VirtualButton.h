#pragma once
// VirtualButton: an on-screen control drawn over the level. While a finger or
// the mouse holds it, the on-screen input source reports its input as held
// ("Jump", "Dash", "Crouch", "Left", "Right"). Several can be held at once,
// one per finger. OnScreenControls shows them only when touch is in use (or as
// the configuration says).
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class VirtualButton : public Component {
 public:
  std::string inputName;

  template <class V> void Fields(V& v) { v("inputName", inputName); }
};

/// Put on the root of the on-screen controls: shows its VirtualButton children
/// while the on-screen controls are visible, hides them otherwise.
class OnScreenControls : public Behaviour {
 public:
  void Start() override { Apply(true); }
  void Update() override { Apply(false); }

 private:
  /// Shows or hides the buttons the first time and when the visibility
  /// changed (or with `force`): not a walk over the children every frame.
  void Apply(bool force);
  bool applied_ = false;
  bool shown_ = false;
};

}  // namespace engine
