#pragma once
// SealGhost: rests until the player first enters its sensor area (a sensor
// collider on its own entity, sized by the level), then rises for good under
// a steady upward force.
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class SealGhost : public Enemy {
 public:
  /// Upward force applied every physics step while rising (mass × units/s²).
  float force = 40;

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("force", force);
  }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  bool GetIsFlying() const { return isFlying; }

 private:
  engine::Ref<engine::Rigidbody2D> m_Body;
  bool isFlying = false;
};

}  // namespace game
