/*
 * Looks up, changes and stores the keys and pad buttons of one action at a time. SetKey and
 * SetPadButton work only on the table in memory: they make all their checks first and leave it
 * untouched when they refuse. Save then copies the changed entry from that table into the player's
 * file, so it has to follow a successful change. Forget takes entries out of the same file, and
 * both go through ReadForRewrite, which decides what of the old file is carried over.
 */
#include "engine/input/InputRemap.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "engine/input/InputMapFile.h"

namespace engine {
namespace {

constexpr const char* PAD_SUFFIX = "X360";

std::string SlotName(const InputRemap::Slot& s) {
  switch (s.side) {
    case InputRemap::Side::Negative: return s.action + " (negative)";
    case InputRemap::Side::Positive: return s.action + " (positive)";
    case InputRemap::Side::Button: break;
  }
  return s.action;
}

// What the game calls the two sides of its one axis.
std::string ActionLabel(const std::string& entry, InputRemap::Side side) {
  // The 4 is the length of PAD_SUFFIX and has to change with it: "JumpX360" has 8 characters, so
  // the first 4, "Jump", remain.
  std::string name = entry.ends_with(PAD_SUFFIX) ? entry.substr(0, entry.size() - 4) : entry;
  if (name == "Horizontal" && side == InputRemap::Side::Negative) return "Left";
  if (name == "Horizontal" && side == InputRemap::Side::Positive) return "Right";
  return SlotName({name, side});
}

template <class T>
bool Contains(const std::vector<T>& v, T x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// Pad buttons as players know them (SDL's names are "dpleft", "leftshoulder").
std::string PadButtonName(SDL_GameControllerButton b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad right";
    case SDL_CONTROLLER_BUTTON_MISC1: return "Misc";
    case SDL_CONTROLLER_BUTTON_PADDLE1: return "Paddle 1";
    case SDL_CONTROLLER_BUTTON_PADDLE2: return "Paddle 2";
    case SDL_CONTROLLER_BUTTON_PADDLE3: return "Paddle 3";
    case SDL_CONTROLLER_BUTTON_PADDLE4: return "Paddle 4";
    case SDL_CONTROLLER_BUTTON_TOUCHPAD: return "Touchpad";
    default: return "?";
  }
}

std::string EntryName(const InputRemap::Slot& slot, bool pad) { return pad ? slot.action + PAD_SUFFIX : slot.action; }

// Reads the user's file for a rewrite: its good entries. A file that is not
// kept whole (unusable, or with entries the game refuses) is first copied
// aside as PATH.bad, so the rewrite loses nothing of the player's.
bool ReadForRewrite(const std::string& path, InputBindings& entries, std::string& error) {
  namespace fs = std::filesystem;
  InputMapFile::Contents old = InputMapFile::Read(path);
  // An unusable file starts the rewrite from an empty table. Moving the entries out does not
  // disturb the clean() test below, which looks only at the usable flag and the problems.
  entries = old.usable ? std::move(old.entries) : InputBindings{};
  if (!old.exists || old.clean()) return true;
  std::error_code ec;
  // A .bad copy from an earlier rewrite is overwritten. If the copy fails, the caller must stop,
  // since going on would lose the refused entries.
  fs::copy_file(path, path + ".bad", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    error = fmt::format("{}: cannot keep the old key map aside as {}.bad: {}", path, fs::path(path).filename().string(),
                        ec.message());
    return false;
  }
  return true;
}

}  // namespace

std::vector<SDL_Keycode> InputRemap::Keys(const InputBindings& b, const Slot& s) {
  if (s.side == Side::Button) {
    auto it = b.buttons.find(s.action);
    return it == b.buttons.end() ? std::vector<SDL_Keycode>{} : it->second.keys;
  }
  // An axis entry holds both directions, so the side picks the list; a missing entry gives an
  // empty list, the same as an entry without keys.
  auto it = b.axes.find(s.action);
  if (it == b.axes.end()) return {};
  return s.side == Side::Negative ? it->second.negative : it->second.positive;
}

std::vector<SDL_GameControllerButton> InputRemap::PadButtons(const InputBindings& b, const Slot& s) {
  // Pad buttons are looked up under the suffixed name only: for "Jump" the entry read is
  // "JumpX360", and pad buttons listed under "Jump" itself are not returned.
  const std::string name = s.action + PAD_SUFFIX;
  if (s.side == Side::Button) {
    auto it = b.buttons.find(name);
    return it == b.buttons.end() ? std::vector<SDL_GameControllerButton>{} : it->second.pad;
  }
  auto it = b.axes.find(name);
  if (it == b.axes.end()) return {};
  return s.side == Side::Negative ? it->second.padNegative : it->second.padPositive;
}

std::string InputRemap::KeyLabel(SDL_Keycode key) {
  // The name on the key of most keyboards, not SDL's.
  if (key == SDLK_RETURN) return "Enter";
  return SDL_GetKeyName(key);
}

std::string InputRemap::KeyNames(const std::vector<SDL_Keycode>& keys) {
  std::string out;
  // The separator goes in front of each name but the first, so Space and Z give "Space, Z" with
  // nothing to trim at the end.
  for (SDL_Keycode k : keys) out += (out.empty() ? "" : ", ") + KeyLabel(k);
  return out.empty() ? "none" : out;
}

std::string InputRemap::PadNames(const std::vector<SDL_GameControllerButton>& buttons) {
  std::string out;
  for (auto b : buttons) out += (out.empty() ? "" : " / ") + PadButtonName(b);
  return out.empty() ? "none" : out;
}

bool InputRemap::SetKey(InputBindings& b, const Slot& slot, SDL_Keycode key, std::string& reason) {
  const bool isAxis = slot.side != Side::Button;
  // The entry must already exist in the table that fits the side. This also keeps the operator[]
  // calls at the end from creating new entries.
  if (isAxis ? !b.axes.count(slot.action) : !b.buttons.count(slot.action)) {
    reason = fmt::format("'{}' is not an action of the input map", slot.action);
    return false;
  }
  if (InputBindings::KeyName(key).empty()) {
    reason = "that key has no name and cannot be used";
    return false;
  }
  // This test comes before the search for other users of the key, so F11 is refused even when no
  // action is bound to it.
  if (key == SDLK_F11) {
    reason = "F11 switches full screen";
    return false;
  }
  const std::string keyName = KeyLabel(key);
  // Another action on the same key would fire both.
  for (auto& [name, button] : b.buttons)
    if ((isAxis || name != slot.action) && Contains(button.keys, key)) {
      reason = fmt::format("{} is already used for {}", keyName, ActionLabel(name, Side::Button));
      return false;
    }
  for (auto& [name, axis] : b.axes) {
    for (Side side : {Side::Negative, Side::Positive}) {
      const auto& keys = side == Side::Negative ? axis.negative : axis.positive;
      // Only the very side being changed is exempt. Giving the negative side of "Horizontal" a key
      // that its positive side holds is refused as already used for Right.
      if ((name != slot.action || side != slot.side) && Contains(keys, key)) {
        reason = fmt::format("{} is already used for {}", keyName, ActionLabel(name, side));
        return false;
      }
    }
  }
  // The whole list is replaced: a button on Space, Z and K that is given C is left with C alone.
  if (!isAxis) b.buttons[slot.action].keys = {key};
  else if (slot.side == Side::Negative) b.axes[slot.action].negative = {key};
  else b.axes[slot.action].positive = {key};
  return true;
}

bool InputRemap::SetPadButton(InputBindings& b, const Slot& slot, SDL_GameControllerButton button,
                              std::string& reason) {
  // From here on the suffixed name stands for the slot, both when looking for its entry and when
  // skipping it in the search for conflicts.
  const std::string entry = slot.action + PAD_SUFFIX;
  const bool isAxis = slot.side != Side::Button;
  if (isAxis ? !b.axes.count(entry) : !b.buttons.count(entry)) {
    reason = fmt::format("'{}' has no pad entry in the input map", slot.action);
    return false;
  }
  // SDL numbers its buttons from 0 with INVALID at -1, and MAX is one past the last, so both ends
  // are shut out while button A, which is 0, passes.
  if (button <= SDL_CONTROLLER_BUTTON_INVALID || button >= SDL_CONTROLLER_BUTTON_MAX) {
    reason = "that pad button cannot be used";
    return false;
  }
  const std::string buttonName = PadButtonName(button);
  // The pad lists of all button entries are searched, with or without the suffix, so a pad button
  // listed under a plain name also blocks the choice.
  for (auto& [name, binding] : b.buttons)
    if ((isAxis || name != entry) && Contains(binding.pad, button)) {
      reason = fmt::format("pad {} is already used for {}", buttonName, ActionLabel(name, Side::Button));
      return false;
    }
  for (auto& [name, axis] : b.axes) {
    for (Side side : {Side::Negative, Side::Positive}) {
      const auto& pads = side == Side::Negative ? axis.padNegative : axis.padPositive;
      if ((name != entry || side != slot.side) && Contains(pads, button)) {
        reason = fmt::format("pad {} is already used for {}", buttonName, ActionLabel(name, side));
        return false;
      }
    }
  }
  if (!isAxis) b.buttons[entry].pad = {button};
  else if (slot.side == Side::Negative) b.axes[entry].padNegative = {button};
  else b.axes[entry].padPositive = {button};
  return true;
}

bool InputRemap::Save(const InputBindings& b, const Slot& slot, bool pad, const std::string& path,
                      std::string& error) {
  const std::string entry = EntryName(slot, pad);
  const bool isAxis = slot.side != Side::Button;
  InputBindings file;
  if (!ReadForRewrite(path, file, error)) return false;
  // Only the entry that changed is added: the file holds the player's own
  // choices, and the shipped map supplies the rest.
  if (isAxis) {
    auto it = b.axes.find(entry);
    if (it == b.axes.end()) {
      error = fmt::format("'{}' is not an axis of the input map", entry);
      return false;
    }
    // The entry is copied whole, with both sides, the stick axis and the dead zone. After a change
    // to Left the file therefore also fixes the keys for Right as they stand in `b`.
    file.axes[entry] = it->second;
  } else {
    auto it = b.buttons.find(entry);
    if (it == b.buttons.end()) {
      error = fmt::format("'{}' is not a button of the input map", entry);
      return false;
    }
    file.buttons[entry] = it->second;
  }
  return InputMapFile::Write(path, file, error);
}

bool InputRemap::Forget(const std::vector<std::string>& entries, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With no file there is nothing to forget, which counts as success. A dangling link is still
  // something at the path and goes on.
  if (!fs::exists(fs::symlink_status(path, ec))) return true;
  InputBindings file;
  if (!ReadForRewrite(path, file, error)) return false;
  for (const std::string& name : entries) {
    // Each name is erased from both tables because the caller gives no kind; erasing a name that
    // is not there does nothing.
    file.axes.erase(name);
    file.buttons.erase(name);
  }
  if (!file.axes.empty() || !file.buttons.empty()) return InputMapFile::Write(path, file, error);
  // Reached when no entry is left, which includes a file that was unusable from the start: by now
  // its content has been copied to the .bad file.
  fs::remove(path, ec);
  if (ec) {
    error = fmt::format("{}: cannot remove the key map: {}", path, ec.message());
    return false;
  }
  return true;
}

// These are names as Forget expects them, so one call can reset an action's keys and pad buttons
// together.
std::vector<std::string> InputRemap::Entries(const Slot& slot) { return {EntryName(slot, false), EntryName(slot, true)}; }

}  // namespace engine
