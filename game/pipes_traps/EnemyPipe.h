#pragma once
// EnemyPipe: a pipe mouth that lets enemies through and is solid otherwise. It
// adds a box of its own: a sensor while enemies pass, solid once an enemy has
// left it, passable again (for every body) when the next enemy bumps into it.
#include "engine/physics/BoxCollider2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"


namespace game {

class EnemyPipe : public engine::Behaviour {
 public:
  /// Centre of the added box relative to the entity, and its width and height.
  engine::Vec2 offset{0, 0};
  engine::Vec2 size{0, 0};

  template <class V>
  void Fields(V& v) {
    v("offset", offset);
    v("size", size);
  }

  void Start() override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  engine::BoxCollider2D* box() const { return box_.get(); }

 private:
  void EnemyBumped(const engine::Collision& collision);

  engine::Ref<engine::BoxCollider2D> box_;
};

}  // namespace game
