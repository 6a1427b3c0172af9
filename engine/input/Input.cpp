/*
 * Forwards each named read to the object InputSystem::Get() returns, so callers need no reference
 * to it and this class holds no state.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

float Input::GetAxisRaw(std::string_view name) { return InputSystem::Get().AxisRaw(name); }
bool Input::GetButton(std::string_view name) { return InputSystem::Get().Button(name); }
bool Input::GetButtonDown(std::string_view name) { return InputSystem::Get().ButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return InputSystem::Get().ButtonUp(name); }

}  // namespace engine
