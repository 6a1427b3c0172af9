#pragma once
// ParallaxLayer: a background picture behind every tile and sprite (a Tiled
// image layer). It scrolls by its parallax factor: drawn shifted by
// (camera centre − parallaxOrigin) × (1 − parallax), so 1 moves with the map
// and 0 stays fixed on the screen, and with repeatX it repeats sideways
// across the whole view. Layers draw in scene order, the first farthest back.
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParallaxLayer : public Component {
 public:
  /// Its top-left corner in the world when no shift applies (world units, y up).
  Vec2 topLeft{0, 0};
  /// Its size in world units (1 unit = 16 picture pixels).
  Vec2 size{0, 0};
  Vec2 parallax{1, 1};
  /// The world point the shift is measured from (Tiled's parallax origin: the map's top-left by default).
  Vec2 parallaxOrigin{0, 0};
  bool repeatX = false;
  Color color = Color::White();

  template <class V> void Fields(V& v) {
    v("topLeft", topLeft);
    v("size", size);
    v("parallax", parallax);
    v("parallaxOrigin", parallaxOrigin);
    v("repeatX", repeatX);
    v("color", color);
  }

  /// The picture: relative to the data folder, or an absolute path (a map
  /// outside it, or a picture it names outside it). It comes from the map, not
  /// from designer fields: copies take it along.
  const std::string& image() const { return image_; }
  void SetImage(std::string path) { image_ = std::move(path); }
  void CopyLoadedContent(const ParallaxLayer& from) { image_ = from.image_; }

  /// The picture's left edge and top edge for a camera centred on `camera`.
  Vec2 ShiftedTopLeft(Vec2 camera) const {
    return {topLeft.x + (camera.x - parallaxOrigin.x) * (1 - parallax.x),
            topLeft.y + (camera.y - parallaxOrigin.y) * (1 - parallax.y)};
  }

 private:
  std::string image_;
};

}  // namespace engine
