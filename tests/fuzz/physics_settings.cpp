// Fuzz target: arbitrary bytes read as the physics settings (data/physics.json:
// gravity, layers, the collision matrix), then made active and asked about
// every pair of layers.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  engine::PhysicsSettings settings;
  std::string error;
  if (!engine::PhysicsSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                      "fuzz/physics.json", settings, error))
    return 0;
  engine::PhysicsSettings::Active() = settings;
  for (int a = 0; a < engine::PhysicsSettings::kMaxLayers; ++a)
    for (int b = 0; b < engine::PhysicsSettings::kMaxLayers; ++b) settings.Collides(a, b);
  engine::PhysicsSettings::ResetToDefaults();
  return 0;
}
