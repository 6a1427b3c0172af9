/*
 * Forwards point and ray queries to the physics system of the given scene, or of the current
 * runtime's scene. Without a runtime or a physics system the result is empty rather than an error.
 * Nothing is synchronised first, so a query does not pick up transforms changed since the last
 * sync.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
PhysicsSystem* CurrentSystem() {
  Runtime* rt = Runtime::Current();
  return rt ? PhysicsSystem::Of(rt->scene()) : nullptr;
}
}  // namespace

Collider* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
  PhysicsSystem* s = CurrentSystem();
  return s ? s->OverlapPoint(point, layerMask) : nullptr;
}

Collider* Physics2D::OverlapPoint(Scene& scene, Vec2 point, int layerMask) {
  PhysicsSystem* s = PhysicsSystem::Of(scene);
  return s ? s->OverlapPoint(point, layerMask) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
  PhysicsSystem* s = CurrentSystem();
  // A default hit has no collider, so it tests false like a miss.
  return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

RaycastHit2D Physics2D::Raycast(Scene& scene, Vec2 origin, Vec2 direction, float distance, int layerMask) {
  PhysicsSystem* s = PhysicsSystem::Of(scene);
  return s ? s->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

}  // namespace engine
