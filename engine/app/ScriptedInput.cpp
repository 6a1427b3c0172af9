/*
 * Reads an input script into a list of commands and hands them out by frame number. Loading a file
 * passes its text to the parser, which checks one line at a time, stops at the first error and
 * finally sorts the commands by frame. The frame lookups rely on that order. Names of axes and
 * buttons are checked in a separate step, after parsing, because it needs the input map. The
 * lookups return pointers into the stored list, which hold only until the next parse.
 */
#include "engine/app/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/input/InputBindings.h"
#include "engine/input/VirtualInput.h"

namespace engine {
namespace {

// Splits at whitespace of every kind, so the carriage return of a Windows line ending is dropped
// with the blanks.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The whole word must be a number that fits: "12a" leaves characters over, "+5" is not accepted by
// from_chars, and "-1" parses but falls to the range test.
bool ParseFrame(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// stof throws when there is no number or it is out of range, and stops quietly at trailing text,
// which the length test catches. It also accepts "nan" and "inf", so the caller has to test for
// those.
bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

// A value from the script as an error shows it: a long one is cut, so a huge
// line does not fill the log.
std::string Shown(const std::string& value) {
  constexpr size_t MAX = 60;
  if (value.size() <= MAX) return value;
  // The byte at the cut is the first one dropped. If a two-byte character fills bytes 59 and 60,
  // the cut moves back from 60 to 59 and the character is left out whole.
  size_t cut = MAX;
  while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 character
  return fmt::format("{}… ({} bytes)", value.substr(0, cut), value.size());
}

}  // namespace

// On failure the command list is empty, never half filled, and the error names file and line. On
// success the error text is left untouched.
bool ScriptedInput::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  commands_.clear();
  fileName_ = fileName;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Captures the line counter by reference, so the message shows the line being read at the time
  // of the call. It returns false so that callers can return its result directly.
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, lineNo, what);
    commands_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' starts a comment anywhere in the line, even inside a name or path.
    auto hash = raw.find('#');
    std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
    auto words = SplitWords(line);
    if (words.empty()) continue;
    InputCommand c;
    c.line = lineNo;
    if (!ParseFrame(words[0], c.frame)) return fail(fmt::format("'{}' is not a frame number", Shown(words[0])));
    // Guarantees the third word for all the branches below, which read it without a further test.
    if (words.size() < 3) return fail("expected '<frame> <axis|hold|release|click|event> <name> [value]'");
    const std::string& verb = words[1];
    if (verb == "axis") c.verb = InputCommand::Verb::Axis;
    else if (verb == "hold") c.verb = InputCommand::Verb::Hold;
    else if (verb == "release") c.verb = InputCommand::Verb::Release;
    else if (verb == "click") c.verb = InputCommand::Verb::Click;
    else if (verb == "event") c.verb = InputCommand::Verb::Event;
    else if (verb == "keydown") c.verb = InputCommand::Verb::KeyDown;
    else if (verb == "keyup") c.verb = InputCommand::Verb::KeyUp;
    else if (verb == "paddown") c.verb = InputCommand::Verb::PadDown;
    else if (verb == "padup") c.verb = InputCommand::Verb::PadUp;
    else if (verb == "wait") c.verb = InputCommand::Verb::Wait;
    else
      return fail(fmt::format(
          "unknown command '{}' (use axis, hold, release, click, event, keydown, keyup, paddown, padup or wait)",
          Shown(verb)));

    const bool rawKey = c.verb == InputCommand::Verb::KeyDown || c.verb == InputCommand::Verb::KeyUp;
    const bool rawPad = c.verb == InputCommand::Verb::PadDown || c.verb == InputCommand::Verb::PadUp;
    if (rawKey || rawPad) {
      // Key names may contain blanks ("Left Shift"): the rest of the line.
      std::string rest = line.substr(line.find(verb) + verb.size());
      // There are at least three words, so text remains after the verb and neither search comes
      // back empty. "40 keydown Left Shift" gives "Left Shift".
      rest.erase(0, rest.find_first_not_of(" \t"));
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      c.name = rest;
      // One integer field holds either a key code or a pad button; the verb tells which.
      c.code = rawKey ? static_cast<int>(InputBindings::KeyFromName(rest))
                      : static_cast<int>(InputBindings::PadButtonFromName(rest));
      if (rawKey && c.code == SDLK_UNKNOWN) return fail(fmt::format("unknown key name '{}'", Shown(rest)));
      if (rawPad && c.code == SDL_CONTROLLER_BUTTON_INVALID)
        return fail(fmt::format("unknown pad button '{}' (e.g. a, b, x, y, start, dpdown)", Shown(rest)));
    } else if (c.verb == InputCommand::Verb::Wait) {
      if (words[2] != "reload" || words.size() != 3) return fail("'wait' takes only 'reload' ('<frame> wait reload')");
      c.name = words[2];
    } else if (c.verb == InputCommand::Verb::Event) {
      auto kind = LookAwayFromName(words[2]);
      if (!kind || words.size() != 3)
        return fail(fmt::format("unknown event '{}' (use focus-lost, minimised or background)", Shown(words[2])));
      c.event = *kind;
      c.name = words[2];
    } else if (c.verb == InputCommand::Verb::Click) {
      // Entity paths may contain blanks ("World 01/Play Button"): the rest of the line.
      auto pos = line.find(verb);
      // The first match is the verb itself, since only the frame number stands before it and that
      // holds no letters.
      std::string rest = line.substr(pos + verb.size());
      rest.erase(0, rest.find_first_not_of(" \t"));
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      c.name = rest;
      c.source = InputCommand::Source::Touch;
    } else {
      std::string name = words[2];
      // The prefix picks the device and is cut off: "pad:Jump" becomes the name "Jump" with the
      // pad as source. Without a prefix the command keeps its default source.
      if (name.rfind("pad:", 0) == 0) {
        c.source = InputCommand::Source::Pad;
        name = name.substr(4);
      } else if (name.rfind("touch:", 0) == 0) {
        c.source = InputCommand::Source::Touch;
        name = name.substr(6);
      } else if (name.find(':') != std::string::npos) {
        return fail(fmt::format("unknown source in '{}' (use pad: or touch:)", Shown(name)));
      }
      // A bare "pad:" or "touch:" ends up here with nothing left after the prefix.
      if (name.empty()) return fail("missing input name");
      c.name = name;
      if (c.verb == InputCommand::Verb::Axis) {
        if (words.size() != 4) return fail("'axis' needs a name and a value");
        if (!ParseFloat(words[3], c.value)) return fail(fmt::format("'{}' is not a number", Shown(words[3])));
        // NaN or infinity would spread into the physics; an axis reads -1 to 1.
        if (!std::isfinite(c.value) || c.value < -1.0f || c.value > 1.0f)
          return fail(fmt::format("axis value '{}' is not a number from -1 to 1", Shown(words[3])));
      } else if (words.size() != 3) {
        return fail(fmt::format("'{}' takes only a name", Shown(verb)));
      }
    }
    commands_.push_back(std::move(c));
  }
  // The sort must be stable: a hold and a release in the same frame keep their order from the
  // file, as a recorded tap between two frames needs.
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.frame < b.frame; });
  return true;
}

// Clicks, events, raw keys, raw pad buttons and waits are passed over, as they do not name an
// entry of the input map. The first unknown name ends the check.
bool ScriptedInput::CheckNames(const InputBindings& bindings, std::string& error) const {
  for (const InputCommand& c : commands_) {
    if (c.verb != InputCommand::Verb::Axis && c.verb != InputCommand::Verb::Hold &&
        c.verb != InputCommand::Verb::Release)
      continue;
    const bool axis = c.verb == InputCommand::Verb::Axis;
    const char* kind = axis ? "axis" : "button";
    std::vector<std::string> names;
    bool known = false;
    if (c.source == InputCommand::Source::Touch) {
      known = VirtualInput::IsControl(c.name);
      // This list only feeds the error message; the call above decides whether the name is known.
      names = {"Horizontal", "Jump", "Dash", "Crouch", "Left", "Right"};
      kind = "on-screen control";
    } else {
      // Pad entries of the input map carry the suffix "X360"; the script names them without it.
      const bool pad = c.source == InputCommand::Source::Pad;
      const std::string suffix = "X360";
      // Collects the names the message offers, for the command's device only. For the pad,
      // "JumpX360" is listed as "Jump", the way a script writes it.
      auto listed = [&](const auto& table) {
        for (auto& [name, binding] : table) {
          const bool isPad = name.size() > suffix.size() && name.ends_with(suffix);
          if (isPad == pad) names.push_back(pad ? name.substr(0, name.size() - suffix.size()) : name);
        }
      };
      if (axis) listed(bindings.axes);
      else listed(bindings.buttons);
      // The suffix is added only when absent, so "pad:Jump" and "pad:JumpX360" both look up
      // "JumpX360".
      std::string wanted = pad && !c.name.ends_with(suffix) ? c.name + suffix : c.name;
      known = axis ? bindings.axes.count(wanted) > 0 : bindings.buttons.count(wanted) > 0;
    }
    if (!known) {
      std::string what = c.source == InputCommand::Source::Pad ? std::string("pad ") + kind : std::string(kind);
      // Of the possible texts only "axis" and "on-screen control" begin with a vowel, so two
      // letters are enough to choose the article.
      const bool vowel = what[0] == 'a' || what[0] == 'o';
      error = fmt::format("{}:{}: '{}' is not {} {} of the input map (there are: {})", fileName_, c.line, Shown(c.name),
                          vowel ? "an" : "a", what, NameList(names));
      return false;
    }
  }
  return true;
}

// When the file cannot be read, the commands of an earlier script stay in place; a parse error, in
// contrast, clears them.
bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = fmt::format("{}: cannot open the input script", path);
    return false;
  }
  return Parse(text, path, error);
}

// The temporary list holds pointers into the stored commands, so the result outlives it. With
// several waits in one frame, the first in the file is returned.
const InputCommand* ScriptedInput::WaitAt(long long frame) const {
  for (const InputCommand* c : CommandsAt(frame))
    if (c->verb == InputCommand::Verb::Wait) return c;
  return nullptr;
}

// The list is sorted by frame, so the first match is also the earliest wait.
const InputCommand* ScriptedInput::FirstWait() const {
  for (const InputCommand& c : commands_)
    if (c.verb == InputCommand::Verb::Wait) return &c;
  return nullptr;
}

// With commands at frames 3, 5, 5 and 9, asking for 5 gives both in file order. Asking for 4 lands
// on the first 5, which does not match, and gives an empty list.
std::vector<const InputCommand*> ScriptedInput::CommandsAt(long long frame) const {
  std::vector<const InputCommand*> out;
  auto it = std::lower_bound(commands_.begin(), commands_.end(), frame,
                             [](const InputCommand& c, long long f) { return c.frame < f; });
  for (; it != commands_.end() && it->frame == frame; ++it) out.push_back(&*it);
  return out;
}

}  // namespace engine
