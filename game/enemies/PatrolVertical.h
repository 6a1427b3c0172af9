#pragma once
// PatrolVertical: moves its entity straight up or down, without physics,
// until it reaches the stop it is heading for, then removes the entity on the
// next frame that the game is not paused. It starts when the player comes
// near, or at once when another behaviour sets canMove.
//
// absSpeed is a distance per frame at 60 frames per second; each step is
// scaled by the frame's game time × 60, so the speed on screen is the same at
// every frame rate (0.104 moves 6.24 units a second). While the game time does
// not advance (a pause) the entity neither moves nor is removed.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class PatrolVertical : public engine::Behaviour {
 public:
  /// Upper end: reached when the entity's y ≥ the marker's y.
  engine::EntityRef upStop;
  /// Lower end: reached when the entity's y ≤ the marker's y.
  engine::EntityRef downStop;
  /// World units per frame at 60 frames per second.
  float absSpeed = 0;
  /// +1 up, −1 down; multiplies absSpeed.
  float directionY = 1;
  bool canMove = false;
  /// Moving switches itself on when the player comes within 14 units horizontally.
  bool canMoveAutomatic = true;
  /// The last move reached the up stop / the down stop.
  bool isAtUpStop = false;
  bool isAtDownStop = false;

  template <class V>
  void Fields(V& v) {
    v("upStop", upStop);
    v("downStop", downStop);
    v("absSpeed", absSpeed);
    v("directionY", directionY);
    v("canMove", canMove);
    v("canMoveAutomatic", canMoveAutomatic);
    v("isAtUpStop", isAtUpStop);
    v("isAtDownStop", isAtDownStop);
  }

  void Start() override;
  void Update() override;

 private:
  static constexpr float FRAMES_PER_SECOND = 60;
  float minDistanceToMove = 14;
  engine::EntityRef player;
};

}  // namespace game
