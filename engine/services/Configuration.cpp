/*
 * Holds the settings as one JSON tree, values_, and answers typed lookups by dotted path. File
 * text goes through Parse, which expands dotted keys into nested objects, so Find walks one plain
 * tree whichever spelling a file used. Load lays the user's entries over the shipped ones, and Set
 * writes single values afterwards. The getters give the caller's default for a value that is
 * absent, null or of the wrong type. GetSeconds and CheckSeconds share one table of allowed
 * ranges.
 */
#include "engine/services/Configuration.h"

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <filesystem>
#include <sstream>

namespace engine {
namespace {

// "ads.enabled" gives "ads" and "enabled". A trailing dot adds no part, and an empty key gives no
// parts at all, so Find and Set then address the whole tree.
std::vector<std::string> SplitPath(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(key);
  while (std::getline(in, part, '.')) parts.push_back(part);
  return parts;
}

// Turns {"a.b": 1} into {"a": {"b": 1}} at every level. Dotted keys may not
// nest values deeper than a file could; false (with `error`) when they do.
bool Expand(const nlohmann::json& in, int depth, nlohmann::json& out, std::string& error) {
  // Arrays are copied whole, so dotted keys of objects inside an array stay unexpanded.
  if (!in.is_object()) {
    out = in;
    return true;
  }
  out = nlohmann::json::object();
  for (auto& [key, value] : in.items()) {
    auto parts = SplitPath(key);
    // Each part of a dotted key counts as a level: at depth 2 the key "a.b.c" reaches 5.
    if (depth + static_cast<int>(parts.size()) > kMaxJsonDepth) {
      error = "key '" + key.substr(0, 60) + "' nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    nlohmann::json* at = &out;
    for (auto& part : parts) {
      // A slot just made by operator[] is null, and an earlier key may have left a plain value
      // there; either becomes an object to take the next part.
      if (!at->is_object()) *at = nlohmann::json::object();
      at = &(*at)[part];
    }
    nlohmann::json expanded;
    if (!Expand(value, depth + static_cast<int>(parts.size()), expanded, error)) return false;
    // Two spellings of one path are merged: {"a": {"b": {"d": 2}}, "a.b": {"c": 1}} keeps both c
    // and d. A new slot takes its value whole, nulls included, because Load needs them to remove
    // shipped values.
    if (at->is_object() && expanded.is_object()) at->merge_patch(expanded);
    else *at = std::move(expanded);
  }
  return true;
}

// Reads a JSON object file; on failure `error` says why.
bool ReadObject(const std::string& path, nlohmann::json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) {
    error = path + ": " + error;
    return false;
  }
  return Configuration::Parse(text, path, out, error);
}

}  // namespace

bool Configuration::Parse(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error) {
  if (!ParseJson(text, name, out, error)) return false;
  if (!out.is_object()) {
    error = name + ": the file must hold a JSON object";
    return false;
  }
  // Expand reads `out` while it builds the result, so it writes to a second value. After a failure
  // here `out` still holds the unexpanded JSON.
  nlohmann::json expanded;
  if (!Expand(out, 0, expanded, error)) {
    error = name + ": " + error;
    return false;
  }
  out = std::move(expanded);
  return true;
}

Configuration& Configuration::Get() {
  static Configuration config;
  return config;
}

std::string Configuration::DefaultUserDir() {
  char* base = SDL_GetPrefPath("underfoot", "underfoot");
  if (!base) return {};
  std::string dir = base;
  // SDL allocated the path, so it is freed here once copied.
  SDL_free(base);
  return dir;
}

bool Configuration::Load(const std::string& dataDir, const std::string& userDir) {
  // Counted even if reading fails below, since the old values are dropped either way.
  ++revision_;
  values_ = nlohmann::json::object();
  bool ok = true;
  std::string shipped = (std::filesystem::path(dataDir) / "config.json").string();
  std::string error;
  nlohmann::json loaded;
  if (ReadObject(shipped, loaded, error)) {
    values_ = std::move(loaded);
  } else {
    Log::Errorf("Configuration {}; using built-in defaults", error);
    ok = false;
  }

  if (!userDir.empty()) {
    std::string overridePath = (std::filesystem::path(userDir) / "config.json").string();
    std::error_code ec;
    if (std::filesystem::exists(overridePath, ec)) {
      nlohmann::json user;
      // An override of {"ads": {"enabled": false}} changes that one value and leaves the other ads
      // entries. A broken override does not turn the result false.
      if (ReadObject(overridePath, user, error)) values_.merge_patch(user);
      else Log::Warningf("Configuration override ignored: {}", error);
    }
  }
  return ok;
}

// The pointer leads into values_, so use it only until the next Load, Set or Clear.
const nlohmann::json* Configuration::Find(const std::string& key) const {
  const nlohmann::json* at = &values_;
  for (auto& part : SplitPath(key)) {
    if (!at->is_object()) return nullptr;
    auto it = at->find(part);
    if (it == at->end()) return nullptr;
    at = &*it;
  }
  return at;
}

// A value stored as null counts as present here, though the getters treat it as absent.
bool Configuration::Has(const std::string& key) const { return Find(key) != nullptr; }

namespace {

struct SecondsRange {
  const char* key;
  double min, max;
};
// Both bounds are themselves allowed. A time left out of this table gets only GetNumber's type
// check from GetSeconds, and CheckSeconds passes over it.
constexpr SecondsRange kSeconds[] = {
    {"ads.desktopCardSeconds", 0, 3600},
    {"ads.desktopVideoSeconds", 0, 3600},
    {"ads.interstitialMinSeconds", 0, 365 * 86400.0},
    {"ads.interstitialStartSeconds", 0, 365 * 86400.0},
    {"probe.connectTimeoutSeconds", 0.001, 86400},
    {"probe.timeoutSeconds", 0.001, 86400},
};

const SecondsRange* RangeOf(const std::string& key) {
  for (const SecondsRange& r : kSeconds)
    if (key == r.key) return &r;
  return nullptr;
}

// The message for a time that is out of its range; empty when it is fine.
std::string SecondsProblem(const SecondsRange& r, const nlohmann::json& v) {
  // NaN fails both comparisons, so it is refused too.
  if (v.is_number() && v.get<double>() >= r.min && v.get<double>() <= r.max) return {};
  return fmt::format("{} = {} is refused: it takes a number of seconds from {} to {}", r.key,
                     v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 60), r.min, r.max);
}

}  // namespace

double Configuration::GetSeconds(const std::string& key, double def) const {
  const nlohmann::json* v = Find(key);
  const SecondsRange* range = RangeOf(key);
  if (!v || v->is_null() || !range) return GetNumber(key, def);
  if (std::string problem = SecondsProblem(*range, *v); !problem.empty()) {
    Log::Errorf("configuration: {}; using {}", problem, def);
    // `def` is returned as given, without a range check.
    return def;
  }
  return v->get<double>();
}

// Walks `values` by nested objects only, so dotted keys must have been expanded by Parse first.
// Absent and null times are no problem.
std::vector<std::string> Configuration::CheckSeconds(const nlohmann::json& values, const std::string& file) {
  std::vector<std::string> problems;
  for (const SecondsRange& r : kSeconds) {
    const nlohmann::json* at = &values;
    for (auto& part : SplitPath(r.key)) {
      auto it = at->is_object() ? at->find(part) : at->end();
      at = at->is_object() && it != at->end() ? &*it : nullptr;
      if (!at) break;
    }
    if (!at || at->is_null()) continue;
    if (std::string problem = SecondsProblem(r, *at); !problem.empty()) problems.push_back(file + ": " + problem);
  }
  return problems;
}

std::string Configuration::GetString(const std::string& key, const std::string& def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  // Nothing is converted: an id written as 123 instead of "123" gives the default.
  if (!v->is_string()) {
    Log::Warningf("Configuration '{}' should be a string but is {}; using \"{}\"", key, DumpJson(*v), def);
    return def;
  }
  return v->get<std::string>();
}

bool Configuration::GetBool(const std::string& key, bool def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  if (!v->is_boolean()) {
    Log::Warningf("Configuration '{}' should be true or false but is {}; using {}", key, DumpJson(*v), def);
    return def;
  }
  return v->get<bool>();
}

double Configuration::GetNumber(const std::string& key, double def) const {
  const nlohmann::json* v = Find(key);
  if (!v || v->is_null()) return def;
  if (!v->is_number()) {
    Log::Warningf("Configuration '{}' should be a number but is {}; using {}", key, DumpJson(*v), def);
    return def;
  }
  return v->get<double>();
}

// Missing levels are created and a plain value in the way is replaced: on {"a": 5}, Set("a.b", 1)
// leaves {"a": {"b": 1}}. A null is stored, not removed.
void Configuration::Set(const std::string& key, nlohmann::json value) {
  ++revision_;
  nlohmann::json* at = &values_;
  for (auto& part : SplitPath(key)) {
    if (!at->is_object()) *at = nlohmann::json::object();
    at = &(*at)[part];
  }
  *at = std::move(value);
}

}  // namespace engine
