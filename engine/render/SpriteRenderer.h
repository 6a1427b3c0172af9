#pragma once
// SpriteRenderer: draws one sprite frame at its entity, 16 art pixels per
// world unit, placed by the frame's pivot. A negative horizontal world scale
// mirrors it (as does flipX); the entity's world rotation turns it about the
// pivot. Drawn by sorting layer, then sortingOrder, then scene order.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/NumberText.h"
#include "engine/render/SpriteRef.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  /// World size to draw at scale 1; (0, 0) = the frame's natural size.
  Vec2 drawSize{};
  /// Repeat the frame to fill drawSize instead of stretching it.
  bool tiled = false;

  template <class V> void Fields(V& v) {
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
    v("sortingLayerName", sortingLayerName);
    v("sortingOrder", sortingOrder);
    v("drawSize", drawSize);
    v("tiled", tiled);
  }

  SpriteRenderer() = default;

  /// Size in world units before the entity's scale (drawSize, else the frame's, else 1×1).
  Vec2 size() const;
  /// The same for `frame`, the one the sprite names, already found by the caller.
  Vec2 SizeWith(const SpriteFrame* frame) const {
    return (drawSize.x > 0 && drawSize.y > 0) ? drawSize : frame ? frame->worldSize() : Vec2{1, 1};
  }
  /// World-space bounding box of what is drawn (rotation included).
  void WorldBounds(Vec2& min, Vec2& max) const {
    // Kept from the last call while nothing it depends on has changed: the
    // visibility pass asks for every sprite every frame, and most have not
    // moved or changed frame.
    const SpriteFrame* f = sprite.get();
    const unsigned long long pose = entity().transform().poseStamp();
    if (pose != boundsPose_ || f != boundsFrame_ || SpriteSheets::generation() != boundsSheets_ ||
        BitCast<std::uint64_t>(drawSize) != boundsDrawSize_ || flipX != boundsFlipX_ || flipY != boundsFlipY_)
      RefreshBounds(f, pose);
    min = boundsMin_;
    max = boundsMax_;
  }
  /// Visible to some camera in the last rendered frame.
  bool isVisible() const { return visible_; }

 private:
  friend class RenderSystem;
  void RefreshBounds(const SpriteFrame* f, unsigned long long pose) const;
  bool visible_ = false;
  // The last bounds, and what they were computed from.
  mutable unsigned long long boundsPose_ = 0;
  mutable const SpriteFrame* boundsFrame_ = nullptr;
  mutable unsigned boundsSheets_ = 0;
  mutable std::uint64_t boundsDrawSize_ = 0;  // the bits of drawSize
  mutable bool boundsFlipX_ = false, boundsFlipY_ = false;
  mutable Vec2 boundsMin_{}, boundsMax_{};
};

}  // namespace engine
