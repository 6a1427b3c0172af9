#include "game/player/MergedInput.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "game/player/JoystickInputManager.h"

namespace game {

float MergedInput::GetAxisRaw(std::string_view name) {
  const std::string key(name);
  return engine::VirtualInput::GetAxis(key) + JoystickInputManager::GetAxisRaw(key) +
         engine::Input::GetAxisRaw(key);
}

bool MergedInput::GetButton(std::string_view name) {
  const std::string key(name);
  return engine::VirtualInput::GetButton(key) || JoystickInputManager::GetButton(key) ||
         engine::Input::GetButton(key);
}

bool MergedInput::GetButtonUp(std::string_view name) {
  const std::string key(name);
  return engine::VirtualInput::GetButtonUp(key) || JoystickInputManager::GetButtonUp(key) ||
         engine::Input::GetButtonUp(key);
}

bool MergedInput::GetButtonUpPadOrKeyboard(std::string_view name) {
  const std::string key(name);
  return JoystickInputManager::GetButtonUp(key) || engine::Input::GetButtonUp(key);
}

}  // namespace game
