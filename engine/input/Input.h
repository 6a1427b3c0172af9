#pragma once
// Input: the keyboard and game-pad reads by configured name. Plain names
// ("Jump") are the keyboard's, the names with the suffix "X360" ("JumpX360")
// the game pad's. Values are those of the current frame (see InputSystem).
// Unknown names read as 0 / false (and are logged once).
#include <string_view>

namespace engine {

class Input {
 public:
  /// −1..+1 without smoothing; keys give exactly −1, 0 or +1.
  static float GetAxisRaw(std::string_view name);
  /// Held in this frame.
  static bool GetButton(std::string_view name);
  /// Pressed in this frame.
  static bool GetButtonDown(std::string_view name);
  /// Released in this frame.
  static bool GetButtonUp(std::string_view name);
};

}  // namespace engine
