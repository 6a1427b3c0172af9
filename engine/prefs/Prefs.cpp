/*
 * Picks the store behind the static calls: the one handed over, else an in-memory one created on
 * first need.
 */
#include "engine/prefs/Prefs.h"

namespace engine {
namespace {
PreferenceStore* g_current = nullptr;

PreferenceStore* Fallback() {
  static std::unique_ptr<PreferenceStore> store = PreferenceStore::OpenInMemory();
  return store.get();
}
}  // namespace

void Prefs::SetStore(PreferenceStore* store) { g_current = store; }

PreferenceStore* Prefs::Store() { return g_current ? g_current : Fallback(); }

}  // namespace engine
