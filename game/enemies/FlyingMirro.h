#pragma once
// FlyingMirro: a flying enemy (a dynamic body without gravity) that drops out
// of the sky when stomped: off the level's layers, drawn in front, a small
// push by fellVelocity and double gravity; the kill plane removes it.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace game {

class FlyingMirro : public Enemy {
 public:
  /// Added to the velocity on each stomp.
  engine::Vec2 fellVelocity{0, 3};

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("fellVelocity", fellVelocity);
  }

  void Awake() override;
  void StompedByPlayer() override;

 private:
  static constexpr float FALLING_GRAVITY = 2.0f;

  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::Rigidbody2D> m_Body;
  /// The physics step of the last stomp report (see StompedByPlayer).
  long long lastStompStep = -1;
};

}  // namespace game
