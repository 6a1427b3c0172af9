#pragma once
// RocketGhost: a plain stompable enemy with its own look; it behaves
// exactly as Ghost does (squashed by a stomp, knocked off the level by a
// rolling helmet, grown by a super mushroom).
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
}

namespace game {

class RocketGhost : public Enemy {
 public:
  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
  }

  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Ate a super mushroom: grown, it breaks bricks.
  void GrowUp();
  void TouchedByRollingHelmet() override;
  void StompedByPlayer() override;

  bool GetIsSquashed() const { return isSquashed; }

 private:
  engine::Ref<engine::Animator> m_Animator;
  /// Seconds of game time between a stomp and the removal of the entity.
  float stompedDuration = 0.5f;
  /// A stomp has been taken; the player's second collider must not squash it again.
  bool isSquashed = false;
};

}  // namespace game
