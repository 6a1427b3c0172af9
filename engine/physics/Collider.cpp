/*
 * World-space geometry of the 2D colliders. The bounding boxes are computed from the designer
 * fields and the current transform, so they follow a move at once, while the point test asks the
 * Box2D fixture and sees the shape as last synchronised.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {


Rigidbody2D* Collider::attachedRigidbody() const {
  return GetComponentInParent<Rigidbody2D>();
}

bool Collider::OverlapPoint(Vec2 point) const {
  // The fixtures of a disabled body are kept but taken out of the search tree.
  return fixture_ && fixture_->GetBody()->IsEnabled() && fixture_->TestPoint(b2Vec2(point.x, point.y));
}

namespace {
Bounds FromMinMax(Vec2 lo, Vec2 hi) { return {lo, hi, (lo + hi) * 0.5f, hi - lo}; }
}  // namespace

Bounds BoxCollider2D::bounds() const {
  const Transform& t = transform();
  Vec2 h = size * 0.5f;
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  // All four corners are transformed because rotation can make any of them the extreme one: a 2 by
  // 2 box turned 45 degrees has bounds about 2.83 wide.
  for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
    Vec2 w = t.TransformPoint(Vec3{offset.x + corner.x, offset.y + corner.y, 0}).xy();
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  }
  return FromMinMax(lo, hi);
}

Bounds CircleCollider2D::bounds() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  // The larger axis scale keeps the circle round, as the fixture does: radius 0.5 at scale (2, -3)
  // gives 1.5.
  float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
  Vec2 c = t.TransformPoint(Vec3{offset.x, offset.y, 0}).xy();
  return FromMinMax(c - Vec2{r, r}, c + Vec2{r, r});
}

}  // namespace engine
