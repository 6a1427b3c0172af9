/*
 * Reads the JSON input map into tables of axis and button bindings, and translates between SDL
 * names and codes. The local parse functions each turn one JSON value into a binding and throw
 * BadEntry at the first mistake. Apply catches that for each entry, so a bad entry is reported and
 * skipped while its neighbours still take effect. Defaults fills the same tables without any file,
 * and Override lays one table over another.
 */
#include "engine/input/InputBindings.h"

#include <fmt/format.h>

#include "engine/core/JsonFile.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Carries only what is wrong; Apply puts the file, section and entry name in front. It does not
// derive from std::exception, so it needs a catch clause of its own.
struct BadEntry {
  std::string what;
};

std::vector<SDL_Keycode> Keys(const json& j, const char* field) {
  if (!j.is_array()) throw BadEntry{fmt::format("\"{}\" must be a list of key names, got {}", field, DumpJson(j))};
  std::vector<SDL_Keycode> out;
  for (auto& k : j) {
    if (!k.is_string()) throw BadEntry{fmt::format("\"{}\" must be a list of key names, got {}", field, DumpJson(k))};
    // An unknown name gives SDLK_UNKNOWN, for which KeyName returns "", so the one test below also
    // catches misspelt names. "Enter" passes: it becomes SDLK_RETURN, whose own name "Return"
    // leads back to the same code.
    SDL_Keycode code = InputBindings::KeyFromName(k.get<std::string>());
    // A key is kept under its own name: one whose name leads elsewhere could
    // not be written back as it was read.
    if (InputBindings::KeyName(code).empty()) throw BadEntry{fmt::format("unknown key name '{}'", k.get<std::string>())};
    out.push_back(code);
  }
  return out;
}

std::vector<SDL_GameControllerButton> PadButtons(const json& j, const char* field) {
  if (!j.is_array())
    throw BadEntry{fmt::format("\"{}\" must be a list of pad button names, got {}", field, DumpJson(j))};
  std::vector<SDL_GameControllerButton> out;
  for (auto& k : j) {
    if (!k.is_string())
      throw BadEntry{fmt::format("\"{}\" must be a list of pad button names, got {}", field, DumpJson(k))};
    auto b = InputBindings::PadButtonFromName(k.get<std::string>());
    if (b == SDL_CONTROLLER_BUTTON_INVALID)
      throw BadEntry{fmt::format("unknown pad button '{}' (e.g. a, b, x, y, start, dpdown)", k.get<std::string>())};
    out.push_back(b);
  }
  return out;
}

ButtonBinding ParseButton(const json& j) {
  ButtonBinding b;
  // The short form binds keys only; the pad list stays empty.
  if (j.is_array()) {
    b.keys = Keys(j, "keys");
    return b;
  }
  if (!j.is_object())
    throw BadEntry{"a button is a list of key names or {\"keys\": [...], \"pad\": [...]}, got " + DumpJson(j)};
  // Both keys are optional, so {} parses to a binding without inputs. Since an entry replaces its
  // namesake whole, that is a way to unbind a button.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "keys") b.keys = Keys(it.value(), "keys");
    else if (it.key() == "pad") b.pad = PadButtons(it.value(), "pad");
    else throw BadEntry{fmt::format("unknown key '{}' (expected keys, pad)", it.key())};
  }
  return b;
}

AxisBinding ParseAxis(const json& j) {
  if (!j.is_object())
    throw BadEntry{"an axis is an object with negative/positive keys and/or padAxis, got " + DumpJson(j)};
  // Starts from the struct's defaults, not from the entry being replaced. An override of
  // "HorizontalX360" that gives only padAxis therefore ends up with dead zone 0.2, not the 0.3 set
  // in Defaults, and without d-pad buttons.
  AxisBinding a;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "negative") a.negative = Keys(v, "negative");
    else if (k == "positive") a.positive = Keys(v, "positive");
    else if (k == "padNegative") a.padNegative = PadButtons(v, "padNegative");
    else if (k == "padPositive") a.padPositive = PadButtons(v, "padPositive");
    else if (k == "padAxis") {
      if (!v.is_string()) throw BadEntry{"\"padAxis\" must be a pad axis name, got " + DumpJson(v)};
      a.padAxis = InputBindings::PadAxisFromName(v.get<std::string>());
      if (a.padAxis == SDL_CONTROLLER_AXIS_INVALID)
        throw BadEntry{fmt::format("unknown pad axis '{}' (e.g. leftx, lefty, rightx, righty)", v.get<std::string>())};
    } else if (k == "deadZone") {
      // The type test must come first, because get<float> throws on a value that is not a number.
      // 0 is accepted and 1 is refused.
      if (!v.is_number() || v.get<float>() < 0 || v.get<float>() >= 1)
        throw BadEntry{"\"deadZone\" must be a number from 0 to below 1, got " + DumpJson(v)};
      a.deadZone = v.get<float>();
    } else if (k == "invert") {
      if (!v.is_boolean()) throw BadEntry{"\"invert\" must be true or false, got " + DumpJson(v)};
      a.invert = v.get<bool>();
    } else {
      throw BadEntry{fmt::format(
          "unknown key '{}' (expected negative, positive, padAxis, padNegative, padPositive, deadZone, invert)", k)};
    }
  }
  return a;
}

}  // namespace

SDL_Keycode InputBindings::KeyFromName(std::string_view name) {
  // SDL needs a null-terminated string, which a string_view does not guarantee, hence the copy.
  std::string n(name);
  if (n.empty()) return SDLK_UNKNOWN;
  // SDL calls this key "Return", so the alias is resolved before SDL is asked. Case does not
  // matter.
  if (SDL_strcasecmp(n.c_str(), "Enter") == 0) return SDLK_RETURN;
  return SDL_GetKeyFromName(n.c_str());
}

std::string InputBindings::KeyName(SDL_Keycode key) {
  if (key == SDLK_UNKNOWN) return {};
  // Copied into a string at once, since SDL may reuse its buffer on a later call. The name is then
  // looked up again, and it counts only if it yields the same code.
  std::string name = SDL_GetKeyName(key);
  // A code SDL spells as text that is not UTF-8 (a lone surrogate) has no
  // name a JSON file can hold.
  if (name.empty() || FindInvalidUtf8(name) != std::string::npos || KeyFromName(name) != key) return {};
  return name;
}

// Replaces whole bindings, without merging their key lists. Names found only in this table are
// kept.
void InputBindings::Override(const InputBindings& entries) {
  for (auto& [name, axis] : entries.axes) axes[name] = axis;
  for (auto& [name, button] : entries.buttons) buttons[name] = button;
}

SDL_GameControllerButton InputBindings::PadButtonFromName(std::string_view name) {
  std::string n(name);
  return SDL_GameControllerGetButtonFromString(n.c_str());
}

SDL_GameControllerAxis InputBindings::PadAxisFromName(std::string_view name) {
  std::string n(name);
  return SDL_GameControllerGetAxisFromString(n.c_str());
}

// Writes straight into this table as it goes. True means only that the document was a JSON object;
// single entries may still have failed, so callers have to look at `errors` as well.
bool InputBindings::Apply(const std::string& jsonText, const std::string& fileName,
                          std::vector<std::string>& errors) {
  json root;
  std::string parseError;
  if (!ParseJson(jsonText, fileName, root, parseError)) {
    errors.push_back(parseError);
    return false;
  }
  if (!root.is_object()) {
    errors.push_back(fmt::format("{}: expected an object with \"axes\" and \"buttons\"", fileName));
    return false;
  }
  for (auto section = root.begin(); section != root.end(); ++section) {
    const std::string& s = section.key();
    if (s != "axes" && s != "buttons") {
      errors.push_back(fmt::format("{}: unknown section '{}' (expected axes, buttons)", fileName, s));
      continue;
    }
    if (!section.value().is_object()) {
      errors.push_back(fmt::format("{}: \"{}\" must be an object of name: binding", fileName, s));
      continue;
    }
    for (auto e = section.value().begin(); e != section.value().end(); ++e) {
      try {
        // The right side of an assignment is evaluated first (since C++17), so when parsing
        // throws, operator[] has not run: an existing binding stays as it was and no empty one is
        // added.
        if (s == "axes") axes[e.key()] = ParseAxis(e.value());
        else buttons[e.key()] = ParseButton(e.value());
      } catch (const BadEntry& bad) {
        errors.push_back(fmt::format("{}: {}.{}: {}", fileName, s, e.key(), bad.what));
      } catch (const std::exception& ex) {
        // Exceptions from the libraries, such as a JSON type error, also cost just the one entry.
        errors.push_back(fmt::format("{}: {}.{}: {}", fileName, s, e.key(), ex.what()));
      }
    }
  }
  return true;
}

InputBindings InputBindings::Defaults() {
  InputBindings b;
  auto keys = [](std::initializer_list<SDL_Keycode> k) { return std::vector<SDL_Keycode>(k); };
  auto pad = [](std::initializer_list<SDL_GameControllerButton> p) { return std::vector<SDL_GameControllerButton>(p); };

  b.axes["Horizontal"].negative = keys({SDLK_LEFT, SDLK_a});
  b.axes["Horizontal"].positive = keys({SDLK_RIGHT, SDLK_d});
  // Stick and d-pad feed the same axis, under a name separate from the keyboard's.
  AxisBinding& padH = b.axes["HorizontalX360"];
  padH.padAxis = SDL_CONTROLLER_AXIS_LEFTX;
  padH.padNegative = pad({SDL_CONTROLLER_BUTTON_DPAD_LEFT});
  padH.padPositive = pad({SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
  padH.deadZone = 0.3f;

  b.buttons["Jump"].keys = keys({SDLK_SPACE, SDLK_z, SDLK_k});
  b.buttons["Dash"].keys = keys({SDLK_LSHIFT, SDLK_x, SDLK_j});
  b.buttons["Crouch"].keys = keys({SDLK_DOWN, SDLK_s});
  b.buttons["Submit"].keys = keys({SDLK_RETURN, SDLK_ESCAPE, SDLK_p});
  b.buttons["JumpX360"].pad = pad({SDL_CONTROLLER_BUTTON_A});
  b.buttons["DashX360"].pad = pad({SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B});
  b.buttons["CrouchX360"].pad = pad({SDL_CONTROLLER_BUTTON_DPAD_DOWN});
  b.buttons["SubmitX360"].pad = pad({SDL_CONTROLLER_BUTTON_START});
  return b;
}

}  // namespace engine
