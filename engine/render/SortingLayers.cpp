/*
 * Keeps one ordered list of layer names for the whole process and turns a name into its position
 * in that list. Index and Names first run EnsureLoaded, which tries the data file once. Load
 * replaces the list only after the whole file has passed its checks, so a failed load leaves the
 * current names in force.
 */
#include "engine/render/SortingLayers.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct State {
  std::vector<std::string> names;
  std::unordered_set<std::string> reportedUnknown;
  bool loaded = false;
};

const std::vector<std::string>& BuiltIn() {
  static const std::vector<std::string> names{"Background", "Default", "Level", "Foreground Effect", "UI"};
  return names;
}

State& S() {
  static State s{BuiltIn(), {}, false};
  return s;
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  // Set before the probe, so a missing file is not looked for again on every query until Reset.
  s.loaded = true;
  std::string path = Assets::Path("sorting_layers.json");
  std::ifstream probe(path);
  // A missing file is passed over silently here; Load itself would log it as an error.
  if (probe) SortingLayers::Load(path);
}

}  // namespace

bool SortingLayers::Load(const std::string& path) {
  State& s = S();
  s.loaded = true;
  nlohmann::json j;
  std::string error;
  if (!ReadJsonFile(path, j, error)) {
    Log::Errorf("{} (sorting layer list)", error);
    return false;
  }
  if (!j.is_array()) {
    Log::Errorf("{}: expected a JSON array of sorting layer names", path);
    return false;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_string()) {
      Log::Errorf("{}: entry {} is not a layer name", path, i);
      return false;
    }
    names.push_back(j[i].get<std::string>());
  }
  bool hasDefault = false;
  for (auto& n : names) hasDefault |= (n == "Default");
  if (!hasDefault) {
    Log::Errorf("{}: the list must contain \"Default\"", path);
    return false;
  }
  s.names = std::move(names);
  // The warnings given so far refer to the old list, so names still unknown in the new one are
  // reported afresh.
  s.reportedUnknown.clear();
  return true;
}

void SortingLayers::Reset() {
  State& s = S();
  s.names = BuiltIn();
  s.reportedUnknown.clear();
  s.loaded = false;
}

const std::vector<std::string>& SortingLayers::Names() {
  EnsureLoaded();
  return S().names;
}

int SortingLayers::Index(std::string_view name) {
  EnsureLoaded();
  State& s = S();
  // Moves to the position of "Default" as the loop passes it: with the built-in list an unknown
  // name gives 1, not 0.
  int defaultIndex = 0;
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (s.names[i] == name) return static_cast<int>(i);
    if (s.names[i] == "Default") defaultIndex = static_cast<int>(i);
  }
  // insert reports true only for a name not yet in the set, which limits the warning to the first
  // request.
  if (s.reportedUnknown.insert(std::string(name)).second)
    Log::Warningf("unknown sorting layer '{}': drawn as \"Default\"", name);
  return defaultIndex;
}

}  // namespace engine
