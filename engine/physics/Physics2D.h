#pragma once
// Physics2D: queries against the physics world of a scene (by default the
// current runtime's scene). Queries see the world as of the last physics step.
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Scene;

struct RaycastHit2D {
  Collider* collider = nullptr;
  /// Where the ray met the collider, and the surface normal there.
  Vec2 point;
  Vec2 normal;
  /// Distance from the origin along the ray.
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  /// The world's gravity (units per second²); applied before each step.
  static inline Vec2 gravity{0.0f, -9.81f};

  /// A collider (sensors included) on a layer in `layerMask` that contains the
  /// point; the earliest created when several do. nullptr if none.
  static Collider* OverlapPoint(Vec2 point, int layerMask = -1);
  static Collider* OverlapPoint(Scene& scene, Vec2 point, int layerMask = -1);

  /// The nearest non-sensor collider on a layer in `layerMask` along the ray.
  /// A ray starting inside a collider does not hit that collider.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = -1);
  static RaycastHit2D Raycast(Scene& scene, Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(), int layerMask = -1);
};

}  // namespace engine
