#pragma once
// Image: a sprite (or, with no sprite, a plain rectangle of its colour)
// stretched over its RectTransform.
//
// A frame (sliceBorder > 0) is drawn in nine pieces instead: the sprite's
// corners keep their size, its edges stretch along one axis and only its
// middle fills the rest, so a panel of any size shows the same frame. The
// border is drawn at a whole number of screen pixels per sprite pixel, about
// slicePixel reference pixels, so the frame stays crisp at every window size.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/SpriteRef.h"

namespace engine {

class Image : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  /// Keep the sprite's proportions, centred in the rectangle.
  bool preserveAspect = false;
  /// Whether the image catches pointer presses (hiding what lies below it).
  bool raycastTarget = true;
  /// Sprite pixels kept unstretched on each side (0: the whole sprite stretches).
  int sliceBorder = 0;
  /// Reference pixels per sprite pixel of a frame's border.
  float slicePixel = 2;

  template <class V> void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("preserveAspect", preserveAspect);
    v("raycastTarget", raycastTarget);
    v("sliceBorder", sliceBorder);
    v("slicePixel", slicePixel);
  }

  Image() = default;

  /// Screen pixels of the frame's border on each side when the image covers
  /// `box` (screen pixels) at `pixelsPerReference` screen pixels per
  /// reference pixel; 0 for an image that is not a frame.
  float BorderPixels(float pixelsPerReference, float boxWidth, float boxHeight) const {
    if (sliceBorder <= 0) return 0;
    float k = slicePixel * pixelsPerReference;
    k = k >= 1 ? static_cast<float>(static_cast<int>(k + 0.5f)) : 1.0f;
    float b = sliceBorder * k;
    // A box too small for two borders shows as much of each as fits.
    float most = std::min(boxWidth, boxHeight) / 2;
    return b < most ? b : most;
  }
};

}  // namespace engine
