// Fuzz target: arbitrary bytes read as a configuration file (shipped or the
// user's override), then merged and read the way the game reads it.
#include <cstddef>
#include <cstdint>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/services/Configuration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  nlohmann::json values;
  std::string error;
  if (!engine::Configuration::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/config.json",
                                    values, error))
    return 0;
  engine::Configuration config;
  config.Set("ads.enabled", true);
  config.Set("store.iosHost", "ios.example");
  nlohmann::json merged = config.Values();
  merged.merge_patch(values);  // as a user override is applied
  config.Clear();
  config.Set("", merged);
  config.GetString("store.iosHost", "d");
  config.GetString("app.identifier", "d");
  config.GetBool("ads.enabled", true);
  config.GetNumber("ads.desktopCardSeconds", 2.0);
  config.GetString("input.onScreenControls", "auto");
  config.Has("platform");
  engine::DumpJson(config.Values(), 2);
  return 0;
}
