/*
 * Resolves an input name to its keyboard and pad slots once, then answers queries by combining
 * those slots with the on-screen controls. Find fills a cache shared by all callers; the readers
 * take an entry from it and ask the sources afresh on every call, so they store no input state.
 */
#include "game/player/MergedInput.h"

#include <memory>
#include <vector>

#include "engine/input/VirtualInput.h"
#include "game/player/JoystickInputManager.h"

namespace game {

const MergedInput::Name& MergedInput::Find(std::string_view name) {
  // Each name is resolved once; entries are never removed, so references stay valid.
  static std::vector<std::unique_ptr<Name>> known;
  for (const auto& r : known)
    if (r->name == name) return *r;
  engine::InputSystem& in = engine::InputSystem::Get();
  // Each entry has its own heap allocation: when the vector grows it moves the pointers, not the
  // Name objects callers refer to.
  known.push_back(std::make_unique<Name>(
      Name{std::string(name), in.Resolve(name), in.Resolve(JoystickInputManager::PadName(name))}));
  return *known.back();
}

float MergedInput::GetAxisRaw(const Name& r) {
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetAxis(r.name) + in.AxisRaw(r.pad) + in.AxisRaw(r.keyboard);
}

bool MergedInput::GetButton(const Name& r) {
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetButton(r.name) || in.Button(r.pad) || in.Button(r.keyboard);
}

bool MergedInput::GetButtonUp(const Name& r) {
  const engine::InputSystem& in = engine::InputSystem::Get();
  return engine::VirtualInput::GetButtonUp(r.name) || in.ButtonUp(r.pad) || in.ButtonUp(r.keyboard);
}

bool MergedInput::GetButtonUpPadOrKeyboard(const Name& r) {
  const engine::InputSystem& in = engine::InputSystem::Get();
  return in.ButtonUp(r.pad) || in.ButtonUp(r.keyboard);
}

}  // namespace game
