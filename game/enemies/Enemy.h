#pragma once
// Enemy: base of every hostile behaviour. It defines the reactions the rest of
// the game invokes on whatever enemy it touches (dispatched to the most
// derived class) and the freeze of the enemy's physics. How dangerous an enemy
// is to the player is decided by the entity's tag, not here:
//   "Enemy"           lethal from the side or from above; can be stomped
//   "Enemy/Immortal"  lethal from every side; never stomped
//   "Enemy/Shrinking" a stomped shell lying still; "Enemy/Rolling" a kicked one
//   "Enemy/Robot"     the throwing robot
#include "engine/core/Behaviour.h"

namespace game {

class Enemy : public engine::Behaviour {
 public:
  Enemy() = default;

  /// Set while a stomp reaction runs.
  bool isBeingStomped = false;
  /// The enemy has grown (ate a mushroom, or started to fall); grown enemies break bricks.
  bool isGrowing = false;

  template <class V>
  void Fields(V& v) {
    v("isBeingStomped", isBeingStomped);
    v("isGrowing", isGrowing);
  }

  // The reactions, in this order. The base versions of the public ones do nothing.
 protected:
  /// The common death after a hit by a rolling shell: off the level's layer,
  /// drawn in front, the "flipping" animation and a small hop; the kill plane
  /// removes the enemy.
  virtual void FlipAndDie();
  /// Off the level's layer (only the kill plane still meets it) and drawn in
  /// front: how an enemy knocked or stomped out of play falls away.
  void FallOutOfPlay();

 public:
  virtual void TouchedByRollingHelmet() {}
  virtual void TouchedByStarman() {}
  virtual void StompedByPlayer() {}
  virtual void HitBelowByBlock() {}

 protected:
  /// Freezes the body (position and rotation) and disables the entity's own colliders.
  void StopInteraction();
  /// Lets the body move again (rotation stays frozen) and enables the entity's own colliders.
  void ResumeInteraction();
};

}  // namespace game
