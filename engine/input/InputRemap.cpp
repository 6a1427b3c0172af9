/*
 * Reads and changes the keys or pad buttons of one slot, which is an action plus a side, and
 * stores the result in a JSON input map. Keyboard bindings sit under the action's name and pad
 * bindings under that name with the pad suffix. The setters check everything before they change
 * the table, so a refusal leaves it untouched and gives a reason for the player. They change
 * memory only; Save must follow to make a change last, and it writes both entries of the slot's
 * action.
 */
#include "engine/input/InputRemap.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"

namespace engine {
namespace {

using json = nlohmann::json;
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
  // 4 is the length of PAD_SUFFIX, and both must change together. "JumpX360" becomes "Jump", and
  // the negative side of "HorizontalX360" becomes "Left".
  std::string name = entry.ends_with(PAD_SUFFIX) ? entry.substr(0, entry.size() - 4) : entry;
  if (name == "Horizontal" && side == InputRemap::Side::Negative) return "Left";
  if (name == "Horizontal" && side == InputRemap::Side::Positive) return "Right";
  return SlotName({name, side});
}

template <class T>
bool Contains(const std::vector<T>& v, T x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

std::string PadButtonName(SDL_GameControllerButton b) {
  const char* n = SDL_GameControllerGetStringForButton(b);
  // SDL returns null for a button it has no name for, and a std::string must not be built from
  // null.
  return n ? n : "?";
}

// Keys are stored by SDL name, the form InputBindings::KeyFromName reads back.
json KeyList(const std::vector<SDL_Keycode>& keys) {
  json out = json::array();
  for (SDL_Keycode k : keys) out.push_back(SDL_GetKeyName(k));
  return out;
}

json PadList(const std::vector<SDL_GameControllerButton>& buttons) {
  json out = json::array();
  for (auto b : buttons) out.push_back(PadButtonName(b));
  return out;
}

json ButtonJson(const ButtonBinding& b) {
  json j = json::object();
  // A binding with neither keys nor pad buttons still gets an empty keys list, while a pad-only
  // one gets no keys at all.
  if (!b.keys.empty() || b.pad.empty()) j["keys"] = KeyList(b.keys);
  if (!b.pad.empty()) j["pad"] = PadList(b.pad);
  return j;
}

json AxisJson(const AxisBinding& a) {
  json j = json::object();
  if (!a.negative.empty() || !a.positive.empty()) {
    j["negative"] = KeyList(a.negative);
    j["positive"] = KeyList(a.positive);
  }
  if (a.padAxis != SDL_CONTROLLER_AXIS_INVALID) {
    const char* n = SDL_GameControllerGetStringForAxis(a.padAxis);
    if (n) j["padAxis"] = n;
  }
  if (!a.padNegative.empty() || !a.padPositive.empty()) {
    j["padNegative"] = PadList(a.padNegative);
    j["padPositive"] = PadList(a.padPositive);
  }
  // Written even at its default, so the file shows the value in use. The float widens to double,
  // so 0.3 appears as 0.30000001192092896 and reads back as the same float.
  j["deadZone"] = a.deadZone;
  if (a.invert) j["invert"] = true;
  return j;
}

}  // namespace

// An unknown action gives an empty list, just like an action without keys. The lookup uses find,
// so asking never adds an entry.
std::vector<SDL_Keycode> InputRemap::Keys(const InputBindings& b, const Slot& s) {
  if (s.side == Side::Button) {
    auto it = b.buttons.find(s.action);
    return it == b.buttons.end() ? std::vector<SDL_Keycode>{} : it->second.keys;
  }
  auto it = b.axes.find(s.action);
  if (it == b.axes.end()) return {};
  return s.side == Side::Negative ? it->second.negative : it->second.positive;
}

// The slot carries the plain action name: "Jump" is looked up as "JumpX360".
std::vector<SDL_GameControllerButton> InputRemap::PadButtons(const InputBindings& b, const Slot& s) {
  const std::string name = s.action + PAD_SUFFIX;
  if (s.side == Side::Button) {
    auto it = b.buttons.find(name);
    return it == b.buttons.end() ? std::vector<SDL_GameControllerButton>{} : it->second.pad;
  }
  auto it = b.axes.find(name);
  if (it == b.axes.end()) return {};
  return s.side == Side::Negative ? it->second.padNegative : it->second.padPositive;
}

// Gives for example "Left, A", or "none" for an empty list.
std::string InputRemap::KeyNames(const std::vector<SDL_Keycode>& keys) {
  std::string out;
  for (SDL_Keycode k : keys) out += (out.empty() ? "" : ", ") + std::string(SDL_GetKeyName(k));
  return out.empty() ? "none" : out;
}

std::string InputRemap::PadNames(const std::vector<SDL_GameControllerButton>& buttons) {
  std::string out;
  for (auto b : buttons) out += (out.empty() ? "" : ", ") + PadButtonName(b);
  return out.empty() ? "none" : out;
}

bool InputRemap::SetKey(InputBindings& b, const Slot& slot, SDL_Keycode key, std::string& reason) {
  const bool isAxis = slot.side != Side::Button;
  // Without this test the operator[] at the end would create a new entry for a mistyped action.
  if (isAxis ? !b.axes.count(slot.action) : !b.buttons.count(slot.action)) {
    reason = fmt::format("'{}' is not an action of the input map", slot.action);
    return false;
  }
  // The map file stores keys by name, so a key without one could not be read back.
  if (key == SDLK_UNKNOWN || SDL_GetKeyName(key)[0] == '\0') {
    reason = "that key has no name and cannot be used";
    return false;
  }
  if (key == SDLK_F11) {
    reason = "F11 switches full screen";
    return false;
  }
  const std::string keyName = SDL_GetKeyName(key);
  // Another action on the same key would fire both.
  for (auto& [name, button] : b.buttons)
    if ((isAxis || name != slot.action) && Contains(button.keys, key)) {
      reason = fmt::format("{} is already used for {}", keyName, ActionLabel(name, Side::Button));
      return false;
    }
  // A button slot's side equals neither axis side, so it is compared with both. An axis slot skips
  // only its own side: with A on the negative side of "Horizontal", A is refused for the positive
  // one.
  for (auto& [name, axis] : b.axes) {
    for (Side side : {Side::Negative, Side::Positive}) {
      const auto& keys = side == Side::Negative ? axis.negative : axis.positive;
      if ((name != slot.action || side != slot.side) && Contains(keys, key)) {
        reason = fmt::format("{} is already used for {}", keyName, ActionLabel(name, side));
        return false;
      }
    }
  }
  // The new key replaces the whole list: giving Jump the key Z when it has Space, Z and K leaves Z
  // alone. Choosing a key the slot already has is allowed, since its own list was skipped above.
  if (!isAxis) b.buttons[slot.action].keys = {key};
  else if (slot.side == Side::Negative) b.axes[slot.action].negative = {key};
  else b.axes[slot.action].positive = {key};
  return true;
}

// Follows the steps of SetKey on the suffixed entry. Pad buttons are compared only with pad
// buttons, so keys play no part in a conflict here.
bool InputRemap::SetPadButton(InputBindings& b, const Slot& slot, SDL_GameControllerButton button,
                              std::string& reason) {
  const std::string entry = slot.action + PAD_SUFFIX;
  const bool isAxis = slot.side != Side::Button;
  if (isAxis ? !b.axes.count(entry) : !b.buttons.count(entry)) {
    reason = fmt::format("'{}' has no pad entry in the input map", slot.action);
    return false;
  }
  // SDL's invalid value is -1 and its MAX is one past the last button, so both ends are excluded.
  if (button <= SDL_CONTROLLER_BUTTON_INVALID || button >= SDL_CONTROLLER_BUTTON_MAX) {
    reason = "that pad button cannot be used";
    return false;
  }
  const std::string buttonName = PadButtonName(button);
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
  // Only the button list is replaced; an axis keeps its stick, dead zone and inversion.
  if (!isAxis) b.buttons[entry].pad = {button};
  else if (slot.side == Side::Negative) b.axes[entry].padNegative = {button};
  else b.axes[entry].padPositive = {button};
  return true;
}

// Merges the slot's action into the map already at path, so entries of other actions there are
// kept. The new text goes to a temporary file that then takes the place of the old one, so a
// failed write leaves the old map whole.
bool InputRemap::Save(const InputBindings& b, const Slot& slot, const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  json doc = json::object();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    std::string text;
    // Parsing with exceptions off yields a discarded value for broken text. That is not an object,
    // and neither is the null used when reading fails, so both end in the rename below.
    json old = ReadTextFile(path, text) ? json::parse(text, nullptr, false) : json();
    if (old.is_object()) {
      doc = std::move(old);
    } else {
      // Not a map the game can read: keep it for the player rather than lose it.
      fs::rename(path, path + ".bad", ec);
    }
  }
  // operator[] adds a null for a missing section, which is then made an object; a section of
  // another type is replaced as well.
  for (const char* section : {"axes", "buttons"})
    if (!doc[section].is_object()) doc[section] = json::object();
  const bool isAxis = slot.side != Side::Button;
  // Both entries are written whole because Apply replaces whole entries: a file with only the
  // changed side would lose the other side on loading. A name missing from the table is skipped.
  for (const std::string& name : {slot.action, slot.action + PAD_SUFFIX}) {
    if (isAxis) {
      if (auto it = b.axes.find(name); it != b.axes.end()) doc["axes"][name] = AxisJson(it->second);
    } else if (auto it = b.buttons.find(name); it != b.buttons.end()) {
      doc["buttons"][name] = ButtonJson(it->second);
    }
  }
  fs::path target(path);
  // The result is not checked here; if the folder is still missing, opening the file below fails
  // and reports it.
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Kept in the same folder as the target, so the rename does not have to cross file systems.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << doc.dump(2) << "\n";
    // Pushes buffered text out now, so that a write error shows in the test below, which also
    // catches a failed open.
    out.flush();
    if (!out) {
      error = fmt::format("{}: cannot write the input map", temp);
      fs::remove(temp, ec);
      return false;
    }
  }
  // Runs after the block above has closed the stream, as some systems refuse to rename an open
  // file. The call sets ec anew, so earlier results do not count.
  fs::rename(temp, path, ec);
  if (ec) {
    // The message is built before the removal, which overwrites ec.
    error = fmt::format("{}: cannot replace the input map: {}", path, ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
