#pragma once
// LayerMask: physics layers by name. A mask is a bit set of layer indices.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  /// Index of the named layer, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  /// Name of the layer, or "" for an unnamed or out-of-range index.
  static std::string LayerToName(int layer);
  /// Bits of the named layers; unknown names are left out (with a warning).
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
