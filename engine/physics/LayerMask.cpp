/*
 * Translates between layer names, indices and bit masks through the active physics settings, so
 * results follow the table in force.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) { return PhysicsSettings::Active().LayerIndex(name); }

std::string LayerMask::LayerToName(int layer) { return PhysicsSettings::Active().LayerName(layer); }

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    int layer = NameToLayer(n);
    if (layer < 0) {
      Log::Warningf("LayerMask: unknown physics layer '{}'", n);
      continue;
    }
    // Indices 0 and 2 give mask 5; index 31 sets the sign bit of the returned int.
    mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

}  // namespace engine
