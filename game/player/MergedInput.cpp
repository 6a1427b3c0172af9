#include "game/player/MergedInput.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "game/player/JoystickInputManager.h"

namespace game {

namespace {

// The keyboard's and the pad's name of an input, resolved once: the player
// reads a few names several times every frame.
struct Resolved {
  std::string name;
  engine::InputSystem::NameId keyboard;
  engine::InputSystem::NameId pad;
};

const Resolved& Resolve(std::string_view name) {
  static std::vector<std::unique_ptr<Resolved>> known;
  for (const auto& r : known)
    if (r->name == name) return *r;
  engine::InputSystem& in = engine::InputSystem::Get();
  known.push_back(std::make_unique<Resolved>(
      Resolved{std::string(name), in.Resolve(name), in.Resolve(JoystickInputManager::PadName(name))}));
  return *known.back();
}

}  // namespace

float MergedInput::GetAxisRaw(std::string_view name) {
  const Resolved& r = Resolve(name);
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetAxis(name) + in.AxisRaw(r.pad) + in.AxisRaw(r.keyboard);
}

bool MergedInput::GetButton(std::string_view name) {
  const Resolved& r = Resolve(name);
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetButton(name) || in.Button(r.pad) || in.Button(r.keyboard);
}

bool MergedInput::GetButtonUp(std::string_view name) {
  const Resolved& r = Resolve(name);
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetButtonUp(name) || in.ButtonUp(r.pad) || in.ButtonUp(r.keyboard);
}

bool MergedInput::GetButtonUpPadOrKeyboard(std::string_view name) {
  const Resolved& r = Resolve(name);
  const engine::InputSystem& in = engine::InputSystem::Get();
  return in.ButtonUp(r.pad) || in.ButtonUp(r.keyboard);
}

}  // namespace game
