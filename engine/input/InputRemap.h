#pragma once
// Changing the key or pad button of one action, as the player does on the
// controls panel, and keeping the change in the user's input.json (the file
// InputSystem::LoadConfiguredBindings reads over the shipped map).
//
// An action is a button ("Jump") or one side of an axis ("Horizontal" left or
// right). Its keyboard keys live in the entry of its plain name, its pad
// buttons in the entry with the suffix "X360". A change makes the new key (or
// pad button) the only one of that slot; it is refused, with the reason, when
// the key is unknown, kept for the app (F11 switches full screen), or already
// serves another action.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/input/InputBindings.h"

namespace engine {

class InputRemap {
 public:
  enum class Side { Button, Negative, Positive };
  struct Slot {
    std::string action;  // plain name: "Jump", "Horizontal"
    Side side = Side::Button;
  };

  /// The keys of `slot` (empty when the map lacks it).
  static std::vector<SDL_Keycode> Keys(const InputBindings& b, const Slot& slot);
  static std::vector<SDL_GameControllerButton> PadButtons(const InputBindings& b, const Slot& slot);
  /// "Space, Z, K" / "X / B" / "none": what the panel shows (pad buttons as
  /// players know them: "A", "D-pad left", "Start").
  static std::string KeyNames(const std::vector<SDL_Keycode>& keys);
  /// A key's name as the player sees it ("Enter" for SDL's "Return").
  static std::string KeyLabel(SDL_Keycode key);
  static std::string PadNames(const std::vector<SDL_GameControllerButton>& buttons);

  /// Makes `key` the only key of `slot`. False, with the reason, when refused.
  static bool SetKey(InputBindings& b, const Slot& slot, SDL_Keycode key, std::string& reason);
  static bool SetPadButton(InputBindings& b, const Slot& slot, SDL_GameControllerButton button, std::string& reason);

  /// Writes the entry `slot` changed (its keys, or with `pad` its pad
  /// buttons: "Jump" or "JumpX360") from `b` into the key map file at `path`.
  /// The file keeps every good entry it had and gains only that one; it is
  /// read as the game reads it at start and replaced whole (written beside
  /// it, then renamed), so a failed write leaves the old one. A file the
  /// game would not keep whole is first copied aside as PATH.bad. False with
  /// `error` when it cannot be written.
  static bool Save(const InputBindings& b, const Slot& slot, bool pad, const std::string& path, std::string& error);
  /// Removes the named entries from the key map file at `path` (the file
  /// goes when nothing is left), so the shipped map applies to them again.
  /// Same reading and writing as Save.
  static bool Forget(const std::vector<std::string>& entries, const std::string& path, std::string& error);
  /// The entries of `slot`'s action: its keys' and its pad's ("Jump", "JumpX360").
  static std::vector<std::string> Entries(const Slot& slot);
};

}  // namespace engine
