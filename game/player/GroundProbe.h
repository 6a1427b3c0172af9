#pragma once
// GroundProbe: the "is there ground at this point" test of the characters'
// and walkers' foot points, with the answer of
// `Physics2D::OverlapPoint(...) != nullptr`. It remembers the collider it last
// found: while the point still lies inside that collider (and the collider is
// still on a wanted layer) the answer is yes without searching the physics
// world - a character stands on the same ground for many frames, and the
// search is by far the dearest part of its frame. Any other case searches.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Scene;
}  // namespace engine

namespace game {

class GroundProbe {
 public:
  /// Whether a collider on a layer in `layerMask` contains `point` in `scene`'s physics world.
  bool Overlaps(engine::Scene& scene, engine::Vec2 point, int layerMask);
  /// The same in the running scene's world (false without a running scene).
  bool Overlaps(engine::Vec2 point, int layerMask);

 private:
  engine::Ref<engine::Collider> last_;
  const engine::Scene* lastScene_ = nullptr;
};

}  // namespace game
