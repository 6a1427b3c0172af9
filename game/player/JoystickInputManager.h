#pragma once
// JoystickInputManager: the game's facade over the game-pad source. The pad's
// axes and buttons carry the input names with the suffix "X360" ("Jump" is
// read as "JumpX360"), so one input map holds both the keyboard and the pad.
#include <string>
#include <string_view>

namespace game {

class JoystickInputManager {
 public:
  JoystickInputManager() = delete;

  /// The pad name of an input name ("Jump" -> "JumpX360").
  static std::string PadName(std::string_view name);

  /// Raw (unsmoothed) pad axis in -1 ... +1.
  static float GetAxisRaw(std::string_view name);
  /// True while the pad button is held in this frame.
  static bool GetButton(std::string_view name);
  /// True only in the frame the pad button was let go.
  static bool GetButtonUp(std::string_view name);
};

}  // namespace game
