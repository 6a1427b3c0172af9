#pragma once
// MergedInput: reads an input from the three sources at once - the on-screen
// controls, the game pad and the keyboard - so any mix of them works in the
// same frame. No source is preferred:
//  - an axis is the sum of the three raw values (not clamped: right on two
//    sources gives 2, right and left give 0);
//  - a button is held when the first source asked (on-screen, pad, keyboard)
//    reports it held;
//  - a button is released when any source reports its release this frame.
#include <string_view>

namespace game {

class MergedInput {
 public:
  MergedInput() = delete;

  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  /// "Submit" and other buttons without an on-screen control: pad, then keyboard.
  static bool GetButtonUpPadOrKeyboard(std::string_view name);
};

}  // namespace game
