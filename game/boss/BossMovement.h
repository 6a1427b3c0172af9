#pragma once
// BossMovement: the boss's motion, steered by the player's own input mirrored:
// while the player is inside the boss's zone (`canMove`, set by Boss),
// steering right makes the boss run left, and it jumps and dashes whenever the
// player does. It is the game's one character model (CharacterMovement) with
// the boss's feel: a standing start at 0.28, lower jumps (15, or 18.75 from a
// run), gentler air control. It has no crouch, no dash indicator, no flag pole
// and no input freeze: only `canMove` decides whether input is read.
#include "game/player/CharacterMovement.h"

namespace game {

class BossMovement : public CharacterMovement {
 public:
  BossMovement();

  /// The player is inside the boss's zone: the input steers the boss.
  bool canMove = false;

  template <class V>
  void Fields(V& v) {
    v("GroundLayers", GroundLayers);
    v("canMove", canMove);
    v("audioSource", audioSource);
    v("jumpClip", jumpClip);
    v("stompClip", stompClip);
  }

  bool GetIsDashing() const { return isDashing; }
  float GetWaitUnDash() const { return waitUnDash; }
  float GetFaceDirectionX() const { return faceDirectionX; }

 protected:
  bool ReadsInput() const override { return canMove; }
  const char* MovementName() const override { return "BossMovement"; }
};

}  // namespace game
