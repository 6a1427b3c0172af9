#pragma once
// PoisonousMushroom: looks like a growth mushroom; it takes initialVelocity
// when it starts. What it does to the player is up to the entity's tag.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class PoisonousMushroom : public Enemy {
 public:
  /// Velocity given when it starts (units per second).
  engine::Vec2 initialVelocity{0, 0};

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("initialVelocity", initialVelocity);
  }

  void Awake() override;
  void Start() override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Body;
};

}  // namespace game
