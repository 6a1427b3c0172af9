#pragma once
// BoxCollider2D: a rectangle of `size` centred on `offset`, scaled by the
// entity's scale and turned with its rotation.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider2D : public Collider {
 public:
  BoxCollider2D() = default;

  /// Width and height in the entity's local units.
  Vec2 size{1, 1};

  template <class V>
  void Fields(V& v) {
    Collider::Fields(v);
    v("size", size);
  }

  Bounds bounds() const override;

 protected:
  Shape shape() const override { return Shape::Box; }
  Vec2 sizeParam() const override { return size; }
};

}  // namespace engine
