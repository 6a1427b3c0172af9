#pragma once
// PlatformBreakingTrap: a platform in two halves ("Left", "Right") that breaks
// while the player is inside its sensor (its own box): the sensor goes off and
// both halves fall under gravity.
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class PlatformBreakingTrap : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  void Awake() override;
  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;

  bool GetBroken() const { return broken; }

 private:
  engine::EntityRef left;
  engine::EntityRef right;
  engine::Ref<engine::Rigidbody2D> leftBody;
  engine::Ref<engine::Rigidbody2D> rightBody;
  engine::Ref<engine::BoxCollider2D> m_BoxCollider;
  bool broken = false;
};

}  // namespace game
