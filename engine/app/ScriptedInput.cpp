#include "engine/app/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"

namespace engine {
namespace {

std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool ParseFrame(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool ScriptedInput::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  commands_.clear();
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, lineNo, what);
    commands_.clear();
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    auto hash = raw.find('#');
    std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
    auto words = SplitWords(line);
    if (words.empty()) continue;
    InputCommand c;
    c.line = lineNo;
    if (!ParseFrame(words[0], c.frame)) return fail(fmt::format("'{}' is not a frame number", words[0]));
    if (words.size() < 3) return fail("expected '<frame> <axis|hold|release|click> <name> [value]'");
    const std::string& verb = words[1];
    if (verb == "axis") c.verb = InputCommand::Verb::Axis;
    else if (verb == "hold") c.verb = InputCommand::Verb::Hold;
    else if (verb == "release") c.verb = InputCommand::Verb::Release;
    else if (verb == "click") c.verb = InputCommand::Verb::Click;
    else return fail(fmt::format("unknown command '{}' (use axis, hold, release or click)", verb));

    if (c.verb == InputCommand::Verb::Click) {
      // Entity paths may contain blanks ("World 01/Play Button"): the rest of the line.
      auto pos = line.find(verb);
      std::string rest = line.substr(pos + verb.size());
      rest.erase(0, rest.find_first_not_of(" \t"));
      rest.erase(rest.find_last_not_of(" \t\r") + 1);
      c.name = rest;
      c.source = InputCommand::Source::Touch;
    } else {
      std::string name = words[2];
      if (name.rfind("pad:", 0) == 0) {
        c.source = InputCommand::Source::Pad;
        name = name.substr(4);
      } else if (name.rfind("touch:", 0) == 0) {
        c.source = InputCommand::Source::Touch;
        name = name.substr(6);
      } else if (name.find(':') != std::string::npos) {
        return fail(fmt::format("unknown source in '{}' (use pad: or touch:)", name));
      }
      if (name.empty()) return fail("missing input name");
      c.name = name;
      if (c.verb == InputCommand::Verb::Axis) {
        if (words.size() != 4) return fail("'axis' needs a name and a value");
        if (!ParseFloat(words[3], c.value)) return fail(fmt::format("'{}' is not a number", words[3]));
      } else if (words.size() != 3) {
        return fail(fmt::format("'{}' takes only a name", verb));
      }
    }
    commands_.push_back(std::move(c));
  }
  std::stable_sort(commands_.begin(), commands_.end(),
                   [](const InputCommand& a, const InputCommand& b) { return a.frame < b.frame; });
  return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = fmt::format("{}: cannot open the input script", path);
    return false;
  }
  return Parse(text, path, error);
}

std::vector<const InputCommand*> ScriptedInput::CommandsAt(long long frame) const {
  std::vector<const InputCommand*> out;
  auto it = std::lower_bound(commands_.begin(), commands_.end(), frame,
                             [](const InputCommand& c, long long f) { return c.frame < f; });
  for (; it != commands_.end() && it->frame == frame; ++it) out.push_back(&*it);
  return out;
}

}  // namespace engine
