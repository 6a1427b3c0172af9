#pragma once
// Sorting layers: named drawing groups, drawn in the order of
// data/sorting_layers.json (a JSON array of names, back to front). Within a
// layer, sprites are drawn by sortingOrder, then in scene order.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  /// Back-to-front index of a layer. Unknown names are logged once each and
  /// drawn as "Default".
  static int Index(std::string_view name);
  /// The layer names, back to front (loads the data file on first use).
  static const std::vector<std::string>& Names();
  /// Reads a layer list; false with a logged message when the file is missing
  /// or broken (the built-in list is kept then).
  static bool Load(const std::string& path);
  /// Back to the built-in list; the data file is read again on next use.
  static void Reset();
};

}  // namespace engine
