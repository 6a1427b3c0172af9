#pragma once
// PlatformFallingTrap: a platform that stays put until the player stands on it, then
// falls under gravity. A touch from the side, or an enemy on it, does nothing;
// the first persisting contact of a player standing on it does.
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class PlatformFallingTrap : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  void Awake() override;
  void Start() override;
  void OnCollisionStay(const engine::Collision& collision) override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Rigidbody;
};

}  // namespace game
