#pragma once
// MainCamera: places the level's camera for the player's spawn point inside
// the level's edges ("Camera Boundary" with "Left", "Right", "Top", "Bottom")
// and decides whether it may move at all; then, every physics step, aims a
// little ahead of the player in the direction it faces and eases towards that
// aim. The camera never scrolls back (left) unless the level allows it.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class MainCamera : public engine::Behaviour {
 public:
  MainCamera() = default;

  // ---- Designer fields ----
  /// How far ahead of the player, and above it, the camera aims.
  float followAhead = 2.6f;
  /// The camera follows the player (decided at creation).
  bool canMove = false;
  /// The aim may move to the left of where it is.
  bool canMoveBackward = false;

  template <class V>
  void Fields(V& v) {
    v("followAhead", followAhead);
    v("canMove", canMove);
    v("canMoveBackward", canMoveBackward);
  }

  void Start() override;
  void FixedUpdate() override;

  engine::Vec3 GetTargetPosition() const { return targetPosition; }
  float GetCameraWidth() const { return cameraWidth; }
  float GetCameraHeight() const { return cameraHeight; }

 private:
  /// Each physics step the camera covers smoothing x step length of the remaining way.
  float smoothing = 10;
  engine::EntityRef player;
  engine::EntityRef leftEdge;
  engine::EntityRef rightEdge;
  engine::EntityRef topEdge;
  engine::EntityRef bottomEdge;
  float cameraWidth = 0;
  float cameraHeight = 0;
  engine::Vec3 targetPosition;
  bool hasEdges = false;
};

}  // namespace game
