/*
 * Turns a physics layer name into its index, or on a miss builds a message that suggests similar
 * names.
 */
#include "engine/data/LayerLookup.h"

#include "engine/data/Suggestions.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

int LayerByName(std::string_view name, std::string& error) {
  int layer = LayerMask::NameToLayer(name);
  if (layer >= 0) return layer;
  std::vector<std::string> known;
  for (int i = 0; i < PhysicsSettings::kMaxLayers; ++i) {
    std::string n = LayerMask::LayerToName(i);
    // An empty name would be no use as a suggestion.
    if (!n.empty()) known.push_back(n);
  }
  error = "unknown layer '" + std::string(name) + "'" + DidYouMean(name, known);
  return -1;
}

}  // namespace engine
