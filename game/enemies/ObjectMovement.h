#pragma once
// ObjectMovement: the walking motor of walking enemies. It walks at a constant
// speed in its direction, turns back at walls tagged as platforms, probes the
// ground under its two bottom corners, takes one-step jump and throw requests,
// and starts walking by itself once the player comes near.
//
// Speeds are world units per second. Walker sprites are drawn facing left: a
// walker going right is mirrored (horizontal scale -1).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/GroundProbe.h"

namespace engine {
class BoxCollider2D;
class Entity;
class Rigidbody2D;
}  // namespace engine

namespace game {

class ObjectMovement : public engine::Behaviour {
 public:
  // ---- Designer fields ----
  /// Mirror the sprite to face the walking direction (at start and at wall turns).
  bool canFlip = false;
  /// Walking is on: every physics step sets the horizontal velocity.
  bool canMove = false;
  /// Walking switches itself on when the player comes within minDistanceToMove.
  bool canMoveAutomatic = true;
  /// Horizontal distance from the player (world units) that switches walking on.
  float minDistanceToMove = 14;
  /// -1 left, +1 right; the walking speed is multiplied by it as it is.
  float directionX = -1;
  /// x: walking speed; y: vertical velocity given on landing on a platform.
  engine::Vec2 normalSpeed{3, 0};
  /// Velocity given to the body when the walker starts.
  engine::Vec2 initialSpeed{0, 0};
  /// Result of the last ground probe; read by other behaviours.
  bool isGrounded = false;
  /// Extra layers that count as ground ("Ground", "Moving Platform" and
  /// "Non-Player Detector" always do).
  std::vector<std::string> GroundLayers;

  template <class V>
  void Fields(V& v) {
    v("canFlip", canFlip);
    v("canMove", canMove);
    v("canMoveAutomatic", canMoveAutomatic);
    v("minDistanceToMove", minDistanceToMove);
    v("directionX", directionX);
    v("normalSpeed", normalSpeed);
    v("initialSpeed", initialSpeed);
    v("isGrounded", isGrounded);
    v("GroundLayers", GroundLayers);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Sets the walking direction; the sprite is not turned.
  void SetDirectionX(float direction) { directionX = direction; }
  /// Takes effect only before the walker starts (a copy adjusted right after it is made).
  void SetInitialSpeed(engine::Vec2 speed) { initialSpeed = speed; }
  void SetCurrentSpeed(float velocityX, float velocityY);
  /// Back to normalSpeed.
  void ResetSpeed();
  /// Stops the body now; the next physics step gives it velocityY, the steps
  /// after it walk at |velocityX| until it is grounded again.
  void AutomaticJump(float velocityX, float velocityY);
  /// As AutomaticJump, and a non-zero velocityX also turns the walker to its sign.
  void BeThrown(float velocityX, float velocityY);

  float GetCurrentSpeedX() const { return currentSpeedX; }
  float GetCurrentSpeedY() const { return currentSpeedY; }
  int GetGroundMask() const { return groundMask; }

 private:
  void OrientSprite();
  bool ProbeGround(const engine::Ref<engine::Entity>& point, GroundProbe& probe);
  engine::Ref<engine::Entity> MakeProbe(const char* name, float dx);

  engine::Ref<engine::Rigidbody2D> m_Body;
  engine::Ref<engine::BoxCollider2D> m_BoxShape;
  engine::Ref<engine::Entity> player;
  float currentSpeedX = 0;
  float currentSpeedY = 0;
  float automaticJumpSpeedX = 0;
  float automaticJumpSpeedY = 0;
  float beThrownSpeedX = 0;
  float beThrownSpeedY = 0;
  bool isAutomaticJump = false;
  bool isBeThrown = false;
  bool resetSpeed = false;
  engine::Ref<engine::Entity> m_GroundCheck1;
  engine::Ref<engine::Entity> m_GroundCheck2;
  int groundMask = 0;
  GroundProbe groundProbe1_, groundProbe2_;
};

}  // namespace game
