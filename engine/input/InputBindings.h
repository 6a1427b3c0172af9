#pragma once
// InputBindings: which keys, pad buttons and pad axes feed each named axis and
// button. The shipped table is data/input.json; a user's input.json in their
// configuration folder overrides it entry by entry.
//
//   { "axes": {
//       "Horizontal":     {"negative": ["Left", "A"], "positive": ["Right", "D"]},
//       "HorizontalX360": {"padAxis": "leftx", "padNegative": ["dpleft"], "padPositive": ["dpright"],
//                          "deadZone": 0.3, "invert": false} },
//     "buttons": {
//       "Jump":     ["Space", "Z", "K"],
//       "JumpX360": {"pad": ["a"]},
//       "Both":     {"keys": ["Q"], "pad": ["y"]} } }
//
// Key names are SDL key names ("Left", "Space", "Left Shift", "Return"; "Enter"
// is accepted for Return). Pad names are SDL game-controller names: buttons
// "a", "b", "x", "y", "back", "start", "leftshoulder", "dpup", "dpdown",
// "dpleft", "dpright", ...; axes "leftx", "lefty", "rightx", "righty",
// "lefttrigger", "righttrigger". By convention the game pad's entries carry the
// suffix "X360". Keys give an axis exactly -1, 0 or +1; a stick gives its value
// once beyond the dead zone; the d-pad, when pressed, wins over the stick.
#include <SDL.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ButtonBinding {
  std::vector<SDL_Keycode> keys;
  std::vector<SDL_GameControllerButton> pad;
};

struct AxisBinding {
  std::vector<SDL_Keycode> negative, positive;
  SDL_GameControllerAxis padAxis = SDL_CONTROLLER_AXIS_INVALID;
  std::vector<SDL_GameControllerButton> padNegative, padPositive;
  float deadZone = 0.2f;
  bool invert = false;
};

class InputBindings {
 public:
  std::map<std::string, AxisBinding, std::less<>> axes;
  std::map<std::string, ButtonBinding, std::less<>> buttons;

  /// The game's default map, the same as the shipped data/input.json (used
  /// when that file is missing or broken, and by tests).
  static InputBindings Defaults();

  /// Applies every good entry of an input map document over this table (an
  /// entry replaces the entry of the same name). Each bad entry is skipped
  /// and described in `errors` as "FILE: buttons.Jump: what". False when the
  /// document as a whole is unusable (not JSON, not an object).
  bool Apply(const std::string& jsonText, const std::string& fileName, std::vector<std::string>& errors);
  /// Puts every entry of `entries` over the entry of the same name.
  void Override(const InputBindings& entries);

  /// The key's name as the map writes it; empty for a key whose name does
  /// not lead back to it (such a key cannot be kept in a file).
  static std::string KeyName(SDL_Keycode key);

  static SDL_Keycode KeyFromName(std::string_view name);
  static SDL_GameControllerButton PadButtonFromName(std::string_view name);
  static SDL_GameControllerAxis PadAxisFromName(std::string_view name);
};

}  // namespace engine
