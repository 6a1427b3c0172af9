#pragma once
// PlayerMovement: turns the merged input into the player's motion.
//
// Two rhythms:
//  - every frame (Update) it samples the input, tests the ground under the two
//    foot points and derives the falling and direction-change flags;
//  - every physics step (FixedUpdate) it runs the speed model (walk, run,
//    release, skid), starts or shapes the jump, counts the dash down, applies
//    the scripted overrides, then writes the body's horizontal velocity, the
//    facing and the animation parameters.
// Every acceleration is a fixed amount per physics step (not scaled by the
// step length): the feel is tuned for 0.02 s steps. Speeds are world units per
// second.
//
// Level objects take the player out of the player's hands through the
// scripted operations (freeze, automatic walk, throw, stomp bounce, flag pole,
// death). They only set fields; the hooks above do the moving, so a call made
// from a contact or frame hook takes effect in the next physics step.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRef.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class CircleCollider2D;
class Entity;
class Rigidbody2D;
class Text;
}  // namespace engine

namespace game {

class WorldManager;

class PlayerMovement : public engine::Behaviour {
 public:
  PlayerMovement() = default;

  // ---- Designer fields ----
  /// On-screen crouch button; shown and hidden by the pipes, not used here.
  engine::Ref<engine::Button> crouchButton;
  /// Indicator shown while the dash counts down; its child "Text" shows the seconds left.
  engine::EntityRef dashPanel;
  /// On-screen dash button; its image switches between the two sprites below.
  engine::Ref<engine::Button> dashButton;
  engine::SpriteRef dashImage;
  engine::SpriteRef unDashImage;
  /// Names of the physics layers the feet stand on.
  std::vector<std::string> GroundLayers;
  /// Walk velocities level objects pass to AutomaticWalk.
  float pipeWalkSpeedX = 1.05f;
  float castleWalkSpeedX = 5.86f;
  float tovikWalkSpeedX = 2.05f;
  float glidWalkSpeedX = -10.05f;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpClip;
  engine::AudioClipRef stompClip;

  template <class V>
  void Fields(V& v) {
    v("crouchButton", crouchButton);
    v("dashPanel", dashPanel);
    v("dashButton", dashButton);
    v("dashImage", dashImage);
    v("unDashImage", unDashImage);
    v("GroundLayers", GroundLayers);
    v("pipeWalkSpeedX", pipeWalkSpeedX);
    v("castleWalkSpeedX", castleWalkSpeedX);
    v("tovikWalkSpeedX", tovikWalkSpeedX);
    v("glidWalkSpeedX", glidWalkSpeedX);
    v("audioSource", audioSource);
    v("jumpClip", jumpClip);
    v("stompClip", stompClip);
  }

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
  /// Stops the player dead (vertically too) and stops reading input.
  void FreezeInput();
  /// As FreezeInput, but input is read again from the next frame and pending
  /// scripted requests are kept.
  void UnfreezeInput();
  /// Walks at |walkVelocityX| in its direction, input frozen, until the next freeze.
  void AutomaticWalk(float walkVelocityX);
  /// A vertical launch in the next physics step; input is read again afterwards.
  void AutomaticJump(float velocityX, float velocityY);
  /// Freezes the player crouching (entering a pipe).
  void AutomaticCrouch();
  /// A throw in the next physics step; input is read again afterwards.
  void BeThrown(float velocityX, float velocityY);
  /// Upward bounce after landing on an enemy.
  void StompBounce();
  /// Starts the slide down the flag pole (once: not while sliding, nor after
  /// hopping off it at its foot).
  void ClimbFlagPole();
  /// Leaves the pole at its foot and walks to the castle.
  void JumpOffPole();
  /// The death motion: off the level's layer, a jump straight up, then a fall
  /// (the body is made dynamic, also when the player dies on the flag pole).
  void FreezeAndDie();

  // ---- Read-only queries ----
  bool GetIsCrouching() const { return isCrouching; }
  bool GetIsDashing() const { return isDashing; }
  float GetWaitUnDash() const { return waitUnDash; }
  float GetFaceDirectionX() const { return faceDirectionX; }
  bool GetJumpButtonHeld() const { return jumpButtonHeld; }
  bool GetJumpButtonReleased() const { return jumpButtonReleased; }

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
  bool GetIsClimbingFlagPole() const { return isClimbingFlagPole; }
  bool GetIsDying() const { return isDying; }
  bool GetInputFreezed() const { return inputFreezed; }
  bool GetIsAutomaticWalk() const { return isAutomaticWalk; }
  bool GetDashButtonHeld() const { return dashButtonHeld; }
  /// World position of the player (x, y).
  engine::Vec2 GetPosition() const;
  /// The body's velocity (0, 0 without a body).
  engine::Vec2 GetVelocity() const;
  /// The body's current gravity scale (0 without a body).
  float GetGravityScale() const;
  /// Horizontal scale: +1 facing right, -1 facing left.
  float GetScaleX() const;
  engine::Rigidbody2D* body() const { return m_Body.get(); }
  /// The trace's player record: x, y, vx, vy, gravityScale, speed (the
  /// horizontal speed magnitude), grounded, jumping, falling, scaleX.
  nlohmann::json TraceState() const;

 private:
  void FindParts();
  void SampleInput();
  bool GroundAt(const engine::EntityRef& point) const;
  void GroundSpeedStep();
  void AirSpeedStep();
  void JumpStep();
  void DashStep();
  void ScriptedStep();
  void SetDashButtonImage(const engine::SpriteRef& sprite);
  engine::Text* DashText() const;
  void SetGravity(float scale);
  void ResetMotion(bool freeze);

  // ---- Links found at creation ----
  engine::Ref<WorldManager> t_WorldManager;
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

  float minWalkSpeedX = 2.0f;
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
  bool isCrouching = false;
  bool isGrounded = false;
  bool isDashing = false;
  bool isJumping = false;
  bool isFalling = false;
  bool isChangingDirection = false;
  bool wasDashingBeforeJump = false;
  bool jumpButtonHeld = false;
  bool jumpButtonReleased = false;

  // ---- Scripted motions ----
  bool isClimbingFlagPole = false;
  bool hasLeftFlagPole = false;  // hopped off at the foot: the pole is not grabbed again
  engine::Vec2 climbFlagPoleVelocity{0, -5};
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
  bool inputFreezed = false;
};

}  // namespace game
