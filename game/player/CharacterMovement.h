#pragma once
// CharacterMovement: the running and jumping model shared by every character
// that is steered with the game's input (the player, and the boss that mirrors
// the player's steering). One model, so that a fault mended here is mended for
// all of them; what differs between characters is given as `MotionParams` and
// a few hooks.
//
// Two rhythms:
//  - every frame (Update) it samples the input (when the character reads it),
//    tests the ground under the two foot points and derives the falling and
//    direction-change flags;
//  - every physics step (FixedUpdate) it runs the speed model (walk, run,
//    release, skid), starts or shapes the jump, counts the dash down, applies
//    the scripted overrides, then writes the body's horizontal velocity, the
//    facing and the animation parameters.
// Every acceleration is a fixed amount per physics step (not scaled by the
// step length): the feel is tuned for 0.02 s steps. Speeds are world units per
// second.
//
// The scripted operations (freeze, automatic walk and jump, throw, stomp
// bounce, death) only set fields; the hooks above do the moving, so a call made
// from a contact or frame hook takes effect in the next physics step.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/GroundProbe.h"

namespace engine {
class Animator;
class AudioSource;
class CircleCollider2D;
class Entity;
class Rigidbody2D;
}  // namespace engine

namespace game {

/// Launch speed and gravity factors of a jump.
struct JumpParams {
  float speedY = 0;
  float upGravity = 0;
  float downGravity = 0;
};

/// What distinguishes one character's feel from another's.
struct MotionParams {
  /// Speed taken at once when steering from standstill.
  float minWalkSpeedX = 0;
  /// Jumps started below 3.75, from 3.75 to below 8.67, and from 8.67 on.
  JumpParams slowJump, walkJump, runJump;
  /// Air control below the walking limit (after a jump started below 6.8, or
  /// from 6.8 on), and at or above the walking limit.
  float midairAccelerationSlowX = 0;
  float midairDecelerationSlowX = 0;
  float midairDecelerationAfterFastJumpX = 0;
  float midairFastX = 0;
  /// +1: the character runs the way the player steers; -1: mirrored.
  float steeringSign = 1;
};

class CharacterMovement : public engine::Behaviour {
 public:
  /// Upward speed of the hop a dying character makes before it falls out of the level.
  static constexpr float DEATH_JUMP_SPEED_Y = 20.0f;

  // ---- Designer fields shared by every character ----
  /// Names of the physics layers the feet stand on.
  std::vector<std::string> GroundLayers;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpClip;
  engine::AudioClipRef stompClip;

  // ---- Hooks ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // ---- The model's table-driven settings ----
  /// Launch speed and gravity factors of a jump, from the current speed.
  void SetJumpParams();
  /// Air acceleration and deceleration, from the current speed and the speed at the jump.
  void SetMidairParams();
  /// val + delta, but at most maxVal.
  static float IncreaseWithinBound(float val, float delta, float maxVal);
  /// val - delta, but at least minVal.
  static float DecreaseWithinBound(float val, float delta, float minVal);

  // ---- Scripted operations ----
  /// Stops the character dead (vertically too) and clears every scripted request.
  void FreezeInput();
  /// As FreezeInput, but pending scripted requests are kept.
  void UnfreezeInput();
  /// Walks at |walkVelocityX| in its direction until the next freeze.
  void AutomaticWalk(float walkVelocityX);
  /// A vertical launch in the next physics step.
  void AutomaticJump(float velocityX, float velocityY);
  /// A throw in the next physics step.
  void BeThrown(float velocityX, float velocityY);
  /// Upward bounce after landing on an enemy.
  void StompBounce();
  /// The death motion: off the level's layer, drawn in front, a jump straight
  /// up, then a fall (the body is made dynamic, whatever moved it before).
  void FreezeAndDie();

  // State for the trace, tests and the level's tools.
  float GetCurrentSpeedX() const { return currentSpeedX; }
  float GetMoveDirectionX() const { return moveDirectionX; }
  float GetSpeedXBeforeJump() const { return speedXBeforeJump; }
  float GetNormalGravity() const { return normalGravity; }
  float GetJumpSpeedY() const { return jumpSpeedY; }
  float GetJumpUpGravity() const { return jumpUpGravity; }
  float GetJumpDownGravity() const { return jumpDownGravity; }
  float GetMidairAccelerationX() const { return midairAccelerationX; }
  float GetMidairDecelerationX() const { return midairDecelerationX; }
  bool GetIsGrounded() const { return isGrounded; }
  bool GetIsJumping() const { return isJumping; }
  bool GetIsFalling() const { return isFalling; }
  bool GetIsChangingDirection() const { return isChangingDirection; }
  bool GetWasDashingBeforeJump() const { return wasDashingBeforeJump; }
  bool GetIsDying() const { return isDying; }
  bool GetIsAutomaticWalk() const { return isAutomaticWalk; }
  bool GetDashButtonHeld() const { return dashButtonHeld; }
  /// World position (x, y).
  engine::Vec2 GetPosition() const;
  /// The body's velocity (0, 0 without a body).
  engine::Vec2 GetVelocity() const;
  /// The body's current gravity scale (0 without a body).
  float GetGravityScale() const;
  /// Horizontal scale (the sign is the facing).
  float GetScaleX() const;
  engine::Rigidbody2D* body() const { return m_Body.get(); }
  /// The trace's record: x, y, vx, vy, gravityScale, speed (the horizontal
  /// speed magnitude), grounded, jumping, falling, scaleX.
  nlohmann::json TraceState() const;

 protected:
  explicit CharacterMovement(const MotionParams& params);

  // ---- What each character adds to the shared model ----
  /// Whether this frame reads the input at all.
  virtual bool ReadsInput() const = 0;
  /// Input beyond steering, jump and dash (the player's crouch).
  virtual void SampleExtraInput() {}
  /// Runs after the frame's ground and direction checks (the player's flag-pole slide).
  virtual void AfterFrameChecks() {}
  /// On the ground, the speed is pinned to 0 (the player's crouch).
  virtual bool HoldsStill() const { return false; }
  /// The dash was armed (held); `counting` false: it has just ended; both
  /// report the seconds left through waitUnDash.
  virtual void OnDashArmed() {}
  virtual void OnDashCountdown(bool /*counting*/) {}
  /// An automatic jump or throw took effect this step.
  virtual void OnLaunch() {}
  /// Called at the end of every freeze (`freeze` true) or unfreeze.
  virtual void OnResetMotion(bool /*freeze*/) {}
  /// Animation parameters beyond the shared ones.
  virtual void SetExtraAnimation() {}
  /// The class name for messages in the log.
  virtual const char* MovementName() const = 0;
  /// Finds the parts the model needs; subclasses extend it.
  virtual void FindParts();

  void SetGravity(float scale);

  // ---- Links found at creation ----
  engine::EntityRef m_GroundCheck1;
  engine::EntityRef m_GroundCheck2;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::Rigidbody2D> m_Body;
  engine::Ref<engine::CircleCollider2D> m_CircleShape;
  int groundMask = 0;

  // ---- Dash ----
  float waitUnDash = 0;
  bool dashButtonHeld = false;
  bool dashButtonReleased = false;

  // ---- Direction and speed ----
  float faceDirectionX = 0;
  float moveDirectionX = 0;
  float normalGravity = 1;
  float currentSpeedX = 0;
  float speedXBeforeJump = 0;

  float minWalkSpeedX;
  float walkAccelerationX = 0.14f;
  float runAccelerationX = 0.21f;
  float releaseDecelerationX = 0.25f;
  float skidDecelerationX = 0.5f;
  float skidTurnaroundSpeedX = 3.5f;
  float maxWalkSpeedX = 5.86f;
  float maxRunSpeedX = 9.61f;

  // ---- Jump and air control (set from the tables) ----
  float jumpSpeedY = 0;
  float jumpUpGravity = 0;
  float jumpDownGravity = 0;
  float midairAccelerationX = 0;
  float midairDecelerationX = 0;

  // ---- State flags ----
  bool isDying = false;
  bool isGrounded = false;
  bool isDashing = false;
  bool isJumping = false;
  bool isFalling = false;
  bool isChangingDirection = false;
  bool wasDashingBeforeJump = false;
  bool jumpButtonHeld = false;
  bool jumpButtonReleased = false;

  // ---- Scripted motions ----
  engine::Vec2 stompBounceVelocity{0, 15};
  float automaticWalkSpeedX = 0;
  float automaticJumpSpeedX = 0;
  float automaticJumpSpeedY = 0;
  float beThrownSpeedX = 0;
  float beThrownSpeedY = 0;
  float automaticGravity = 0;
  float beThrownGravity = 0;
  bool isAutomaticWalk = false;
  bool isAutomaticJump = false;
  bool isBeThrown = false;

 private:
  void SampleInput();
  bool GroundAt(const engine::EntityRef& point, GroundProbe& probe);
  void GroundSpeedStep();
  void AirSpeedStep();
  void JumpStep();
  void DashStep();
  void ScriptedStep();
  void ResetMotion(bool freeze);

  const MotionParams params_;
  GroundProbe groundProbe1_, groundProbe2_;
};

}  // namespace game
