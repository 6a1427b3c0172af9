#pragma once
// CircleCollider2D: a circle of `radius` centred on `offset`; the radius grows
// with the larger of the entity's two scale factors.
#include "engine/physics/Collider.h"

namespace engine {

class CircleCollider2D : public Collider {
 public:
  CircleCollider2D() = default;

  /// Radius in the entity's local units.
  float radius = 0.5f;

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("radius", radius);
  }

  Bounds bounds() const override;

 protected:
  Shape shape() const override { return Shape::Circle; }
  Vec2 sizeParam() const override { return {radius, radius}; }
};

}  // namespace engine
