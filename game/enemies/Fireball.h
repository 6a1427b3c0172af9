#pragma once
// Fireball: a fire projectile. Its harm to the player comes from its tag. It
// burns out a quarter of a second after it first touches a platform.
#include "game/enemies/Enemy.h"

namespace game {

class Fireball : public Enemy {
 public:
  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  static constexpr float BURN_OUT_DELAY = 0.25f;
  bool isBurningOut = false;
};

}  // namespace game
