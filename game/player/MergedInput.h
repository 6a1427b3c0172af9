#pragma once
// MergedInput: reads an input from the three sources at once - the on-screen
// controls, the game pad and the keyboard - so any mix of them works in the
// same frame. No source is preferred:
//  - an axis is the sum of the three raw values (not clamped: right on two
//    sources gives 2, right and left give 0);
//  - a button is held when the first source asked (on-screen, pad, keyboard)
//    reports it held;
//  - a button is released when any source reports its release this frame.
#include <string>
#include <string_view>

#include "engine/input/InputSystem.h"

namespace game {

class MergedInput {
 public:
  MergedInput() = delete;

  /// An input name with its keyboard and pad slots looked up. Readers that
  /// ask every frame keep one (from Find) instead of passing the text.
  struct Name {
    std::string name;
    engine::InputSystem::NameId keyboard;
    engine::InputSystem::NameId pad;
  };
  /// The resolved name; the reference stays valid for the whole run.
  static const Name& Find(std::string_view name);

  static float GetAxisRaw(const Name& name);
  static bool GetButton(const Name& name);
  static bool GetButtonUp(const Name& name);
  /// "Submit" and other buttons without an on-screen control: pad, then keyboard.
  static bool GetButtonUpPadOrKeyboard(const Name& name);

  static float GetAxisRaw(std::string_view name) { return GetAxisRaw(Find(name)); }
  static bool GetButton(std::string_view name) { return GetButton(Find(name)); }
  static bool GetButtonUp(std::string_view name) { return GetButtonUp(Find(name)); }
  static bool GetButtonUpPadOrKeyboard(std::string_view name) { return GetButtonUpPadOrKeyboard(Find(name)); }
};

}  // namespace game
