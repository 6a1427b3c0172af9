#pragma once
// LavaBubble: a blob of lava thrown out of a pool. Its harm to the player
// comes from its tag. It cools 0.15 seconds after it first touches a platform.
#include "game/enemies/Enemy.h"

namespace game {

class LavaBubble : public Enemy {
 public:
  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  static constexpr float COOL_DELAY = 0.15f;
  bool isCooling = false;
};

}  // namespace game
