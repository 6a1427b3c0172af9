#pragma once
// StompableGhost: what the plain stompable ghosts (Ghost, RocketGhost) do.
// Stomped, it freezes, lets everything pass through, shows its squashed frame
// and is removed after stompedDuration; a rolling helmet knocks it off the
// level; eating a super mushroom makes it grow and break bricks.
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
}

namespace game {

class StompableGhost : public Enemy {
 public:
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Ate a super mushroom: grown, it breaks bricks.
  void GrowUp();
  void TouchedByRollingHelmet() override;
  void StompedByPlayer() override;

  bool GetIsSquashed() const { return isSquashed; }

 protected:
  // Only the named ghosts are placed: each is its own class in maps and templates.
  StompableGhost() = default;

 private:
  engine::Ref<engine::Animator> m_Animator;
  /// Seconds of game time between a stomp and the removal of the entity.
  float stompedDuration = 0.5f;
  /// A stomp has been taken; the player's second collider must not squash it again.
  bool isSquashed = false;
};

}  // namespace game
