#pragma once
// Camera: an orthographic view of the world centred on its entity's position.
// The view is 2 × orthographicSize world units tall and aspect() times as
// wide; rotation and scale of the entity do not affect it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Scene;

/// A world-space rectangle (y up).
struct ViewRect {
  Vec2 min, max;
  bool Overlaps(Vec2 bmin, Vec2 bmax) const {
    return bmin.x <= max.x && bmax.x >= min.x && bmin.y <= max.y && bmax.y >= min.y;
  }
};

class Camera : public Component {
 public:
  /// Half the view height in world units.
  float orthographicSize = 5;
  Color backgroundColor{0.36f, 0.58f, 0.99f, 1};

  template <class V> void Fields(V& v) {
    v("orthographicSize", orthographicSize);
    v("backgroundColor", backgroundColor);
  }

  Camera() = default;

  /// The camera tagged "MainCamera" (enabled, active), else the first enabled
  /// active camera of the running scene; nullptr when there is none.
  static Camera* main();
  static Camera* main(const Scene& scene);

  /// The viewport's width / height (the level's target aspect).
  float aspect() const;
  /// World rectangle the camera shows now.
  ViewRect viewRect() const;
  /// Output pixel (y down) → world point.
  Vec2 ScreenToWorldPoint(Vec2 screenPixel) const;
  /// World point → (0..1, 0..1) across the view, (0, 0) at the bottom-left.
  Vec2 WorldToViewportPoint(Vec3 world) const;
  /// World point → output pixel (y down).
  Vec2 WorldToScreenPoint(Vec3 world) const;

  /// The output rectangle the camera was last drawn into (set by the renderer;
  /// the whole default 1280×720 output until then).
  struct PixelRect { int x = 0, y = 0, w = 1280, h = 720; };
  PixelRect pixelRect() const { return pixelRect_; }
  void SetPixelRect(PixelRect r) { pixelRect_ = r; }

 private:
  PixelRect pixelRect_{};
};

}  // namespace engine
