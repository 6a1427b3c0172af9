#pragma once
// EruptionMovement: the motor of an eruption projectile. It launches the body
// with its start velocity and keeps the projectile's local up direction along
// its flight path.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

class EruptionMovement : public engine::Behaviour {
 public:
  /// Start velocity, world units per second.
  engine::Vec2 initialSpeed{};

  template <class V>
  void Fields(V& v) {
    v("initialSpeed", initialSpeed);
  }

  void SetInitialSpeed(engine::Vec2 speed) { initialSpeed = speed; }

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Body;
};

}  // namespace game
