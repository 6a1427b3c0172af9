#pragma once
// PlatformEffector2D: makes the colliders marked `usedByEffector` on its entity
// (or on the body it holds) one-way surfaces. A contact is solid only when its
// normal, pointing from the effector's collider towards the other body, lies
// within `surfaceArc` degrees around the effector's up direction (world up
// turned by the entity's rotation and `rotationalOffset`). A contact that was
// let through stays so until the two separate, so a body half-way through
// does not snap out.
#include "engine/core/Component.h"

namespace engine {

class PlatformEffector2D : public Component {
 public:
  PlatformEffector2D() = default;

  /// When set, only bodies on layers in `colliderMask` meet the one-way rule;
  /// the others collide normally. When clear, every body does.
  bool useColliderMask = true;
  /// Layer bits (-1: every layer).
  int colliderMask = -1;
  /// Degrees added to the entity's rotation to turn the solid side.
  float rotationalOffset = 0.0f;
  /// Width of the solid arc in degrees, centred on the up direction.
  float surfaceArc = 180.0f;
  bool useOneWay = true;

  template <class V>
  void Fields(V& v) {
    v("useColliderMask", useColliderMask);
    v("colliderMask", colliderMask);
    v("rotationalOffset", rotationalOffset);
    v("surfaceArc", surfaceArc);
    v("useOneWay", useOneWay);
  }
};

}  // namespace engine
