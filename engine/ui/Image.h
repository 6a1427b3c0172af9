#pragma once
// Image: a sprite (or, with no sprite, a plain rectangle of its colour)
// stretched over its RectTransform.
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

  template <class V> void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("preserveAspect", preserveAspect);
    v("raycastTarget", raycastTarget);
  }

  Image() = default;
};

}  // namespace engine
