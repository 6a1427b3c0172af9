#pragma once
// MovingPlatformObjectDetector: a sensor on a moving platform that carries
// what stands on it. A body that enters the sensor becomes a child of the
// platform (keeping its place, rotation and scale in the world) until the
// last of its colliders has left the sensor; then it goes back to the parent
// it had, or to the top of the scene if that parent is gone. Only dynamic
// bodies ride: static colliders (walls the platform passes) and kinematic
// bodies (which drive themselves) are left alone. A platform whose
// PatrolVertical is about to remove it lets its riders off first.
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/enemies/PatrolVertical.h"

namespace game {

class MovingPlatformObjectDetector : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  /// Runs before the platform's own patrol, which may remove the platform in the same frame.
  int ExecutionOrder() const override { return -1; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Lets every rider off, back to the parent it had.
  void ReleaseAll();
  bool IsCarrying(const engine::Entity& e) const { return objectsOnTop.count(&e) > 0; }

 private:
  struct Rider {
    engine::EntityRef entity;
    engine::EntityRef parent;  // absent: it had none
    bool hadParent = false;
    int colliders = 0;
  };
  static engine::Entity* RiderOf(engine::Collider& c);
  void GiveBack(Rider& r);
  engine::Transform& RidersAnchor();

  std::unordered_map<const engine::Entity*, Rider> objectsOnTop;
  engine::Ref<PatrolVertical> m_Patrol;
  engine::EntityRef riders;
};

}  // namespace game
