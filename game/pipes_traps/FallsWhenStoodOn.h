#pragma once
// FallsWhenStoodOn: a piece of the level (GroundFallingTrap,
// PlatformFallingTrap) that stays put until the player stands on it, then
// falls under gravity. A touch from the side, or an enemy on it, does nothing;
// the first persisting contact of a player standing on it does.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

class FallsWhenStoodOn : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  void Awake() override;
  void Start() override;
  void OnCollisionStay(const engine::Collision& collision) override;

 protected:
  /// `className` names the trap in warnings about its set-up.
  explicit FallsWhenStoodOn(const char* name) : className(name) {}

 private:
  const char* className;
  engine::Ref<engine::Rigidbody2D> m_Rigidbody;
};

}  // namespace game
