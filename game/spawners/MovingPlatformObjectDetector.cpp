#include "game/spawners/MovingPlatformObjectDetector.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/PatrolVertical.h"

namespace game {

void MovingPlatformObjectDetector::Start() { m_Patrol = GetComponent<PatrolVertical>(); }

engine::Transform& MovingPlatformObjectDetector::RidersAnchor() {
  if (!riders) riders = &scene().CreateEntity("Riders", &transform());
  // Undo the platform's scale, so that riders keep theirs.
  const engine::Vec3 s = transform().lossyScale();
  auto inverse = [](float v) { return v != 0 ? 1.0f / v : 1.0f; };
  riders->transform().SetLocalPosition({});
  riders->transform().SetLocalScale({inverse(s.x), inverse(s.y), 1});
  return riders->transform();
}

void MovingPlatformObjectDetector::Update() {
  // The patrol removes the platform in this frame's update when the last move
  // reached a stop; whatever rides it steps off first, so it is not removed too.
  if (m_Patrol && m_Patrol->isActiveAndEnabled() && m_Patrol->canMove && engine::Time::deltaTime > 0 &&
      (m_Patrol->isAtUpStop || m_Patrol->isAtDownStop))
    ReleaseAll();
}

engine::Entity* MovingPlatformObjectDetector::RiderOf(engine::Collider& c) {
  engine::Rigidbody2D* body = c.attachedRigidbody();
  if (!body || body->bodyType() != engine::BodyType::Dynamic) return nullptr;
  return &body->entity();
}

void MovingPlatformObjectDetector::OnTriggerEnter(engine::Collider& other) {
  engine::Entity* rider = RiderOf(other);
  if (!rider || rider->pendingDestroy() || rider == &entity() || transform().IsChildOf(rider->transform()))
    return;
  auto [it, isNew] = objectsOnTop.try_emplace(rider);
  Rider& r = it->second;
  ++r.colliders;
  if (!isNew) return;  // a second collider of a rider already carried
  r.entity = rider;
  engine::Transform* parent = rider->transform().parent();
  r.hadParent = parent != nullptr;
  r.parent = parent ? &parent->entity() : nullptr;
  rider->transform().SetParent(&RidersAnchor(), true);
}

void MovingPlatformObjectDetector::OnTriggerExit(engine::Collider& other) {
  engine::Rigidbody2D* body = other.attachedRigidbody();
  if (!body) return;
  auto it = objectsOnTop.find(&body->entity());
  if (it == objectsOnTop.end()) return;
  if (--it->second.colliders > 0) return;  // still on the platform with another collider
  GiveBack(it->second);
  objectsOnTop.erase(it);
}

void MovingPlatformObjectDetector::ReleaseAll() {
  for (auto& [key, rider] : objectsOnTop) GiveBack(rider);
  objectsOnTop.clear();
}

void MovingPlatformObjectDetector::GiveBack(Rider& r) {
  // A rider already being destroyed goes with whatever holds it.
  if (!r.entity || r.entity->pendingDestroy()) return;
  engine::Transform* parent = r.hadParent && r.parent ? &r.parent->transform() : nullptr;
  if (riders && r.entity->transform().parent() == &riders->transform()) r.entity->transform().SetParent(parent, true);
}

}  // namespace game
