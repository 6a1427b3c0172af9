/*
 * Forwards each pad query to engine::Input under the suffixed name and keeps no state of its own.
 */
#include "game/player/JoystickInputManager.h"

#include "engine/input/Input.h"

namespace game {

namespace {
constexpr std::string_view PAD_SUFFIX = "X360";
}

// The name is not checked, so pass it without the suffix: "JumpX360" would become "JumpX360X360".
std::string JoystickInputManager::PadName(std::string_view name) {
  std::string padName(name);
  padName += PAD_SUFFIX;
  return padName;
}

float JoystickInputManager::GetAxisRaw(std::string_view name) {
  return engine::Input::GetAxisRaw(PadName(name));
}

bool JoystickInputManager::GetButton(std::string_view name) {
  return engine::Input::GetButton(PadName(name));
}

bool JoystickInputManager::GetButtonUp(std::string_view name) {
  return engine::Input::GetButtonUp(PadName(name));
}

}  // namespace game
