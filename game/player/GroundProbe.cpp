#include "game/player/GroundProbe.h"

#include "engine/core/Entity.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics2D.h"

namespace game {

bool GroundProbe::Overlaps(engine::Scene& scene, engine::Vec2 point, int layerMask) {
  // The world's query reports the first such collider by creation order; any
  // one of them gives the same answer, so the remembered one is tried first.
  if (engine::Collider* known = last_.get(); known && lastScene_ == &scene &&
                                             (static_cast<unsigned>(layerMask) & (1u << known->entity().layer())) &&
                                             known->OverlapPoint(point))
    return true;
  engine::Collider* found = engine::Physics2D::OverlapPoint(scene, point, layerMask);
  if (!found) return false;
  if (found != last_.get()) last_.Reset(found);
  lastScene_ = &scene;
  return true;
}

bool GroundProbe::Overlaps(engine::Vec2 point, int layerMask) {
  engine::Runtime* rt = engine::Runtime::Current();
  return rt && Overlaps(rt->scene(), point, layerMask);
}

}  // namespace game
