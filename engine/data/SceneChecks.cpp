/*
 * Keeps named check callbacks in one process-wide list; Set replaces a check in place, and Run
 * calls them in list order, skipping empty ones.
 */
#include "engine/data/SceneChecks.h"

namespace engine {

std::vector<SceneChecks::Entry>& SceneChecks::Entries() {
  static std::vector<Entry> entries;
  return entries;
}

void SceneChecks::Set(const std::string& name, Check check) {
  for (Entry& e : Entries())
    if (e.name == name) {
      e.check = std::move(check);
      return;
    }
  Entries().push_back({name, std::move(check)});
}

void SceneChecks::Run(SceneCheckContext& context) {
  for (Entry& e : Entries())
    if (e.check) e.check(context);
}

}  // namespace engine
