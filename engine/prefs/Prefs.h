#pragma once
// The game's static access to the preference store. The app opens the real
// store and hands it over with SetStore; until then (and in tests) a private
// in-memory store is used, so nothing touches the user's files by accident.
#include "engine/prefs/PreferenceStore.h"

#include <string>

namespace engine {

class Prefs {
 public:
  static bool HasKey(const std::string& key) { return Store()->HasKey(key); }
  static int GetInt(const std::string& key, int def = 0) { return Store()->GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0.0f) { return Store()->GetFloat(key, def); }
  static std::string GetString(const std::string& key, std::string def = "") {
    return Store()->GetString(key, std::move(def));
  }
  static void SetInt(const std::string& key, int value) { Store()->SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Store()->SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Store()->SetString(key, value); }
  static void DeleteKey(const std::string& key) { Store()->DeleteKey(key); }
  static void DeleteAll() { Store()->DeleteAll(); }

  /// Makes `store` current; the caller keeps ownership and must keep it alive
  /// while it is current. nullptr returns to the private in-memory store.
  static void SetStore(PreferenceStore* store);
  /// The current store (never null).
  static PreferenceStore* Store();
};

}  // namespace engine
