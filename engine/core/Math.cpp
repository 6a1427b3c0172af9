/*
 * Defines the tolerant vector equality and moves points in a straight line towards a target by a
 * limited distance.
 */
#include "engine/core/Math.h"

namespace engine {

bool Vec2::operator==(Vec2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
bool Vec3::operator==(Vec3 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }

namespace math {
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) {
  Vec2 d = target - current;
  float m = d.Magnitude();
  // Lands exactly on target instead of overshooting, and returns before the division when both
  // points coincide.
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
  Vec3 d = target - current;
  float m = d.Magnitude();
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}
}  // namespace math

}  // namespace engine
