#include "game/player/CharacterMovement.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/MergedInput.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float DASH_AFTER_RELEASE_SECONDS = 5.0f;
// Where the jump and air tables change rows.
constexpr float WALK_JUMP_FROM_SPEED_X = 3.75f;
constexpr float RUN_JUMP_FROM_SPEED_X = 8.67f;
constexpr float FAST_AIR_FROM_SPEED_X = 5.86f;
constexpr float FAST_JUMP_FROM_SPEED_X = 6.8f;
}  // namespace

CharacterMovement::CharacterMovement(const MotionParams& params)
    : minWalkSpeedX(params.minWalkSpeedX), params_(params) {}

// ---------------------------------------------------------------- creation

void CharacterMovement::FindParts() {
  if (!m_GroundCheck1) m_GroundCheck1 = entity().FindChild("Ground Check 1");
  if (!m_GroundCheck2) m_GroundCheck2 = entity().FindChild("Ground Check 2");
  if (!m_CircleShape) m_CircleShape = GetComponent<engine::CircleCollider2D>();
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
  if (!m_Body) {
    m_Body = GetComponent<engine::Rigidbody2D>();
    if (m_Body) normalGravity = m_Body->gravityScale();
  }
}

void CharacterMovement::Awake() {
  FindParts();
  dashButtonReleased = true;
  jumpButtonReleased = true;
}

void CharacterMovement::Start() {
  // Parts added after Awake (an entity built in code) are picked up here.
  FindParts();
  groundMask = 0;
  for (const auto& layerName : GroundLayers) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0)
      engine::Log::Warningf("{} on '{}': GroundLayers names an unknown physics layer '{}'", MovementName(),
                            entity().name(), layerName);
    else
      groundMask |= 1 << layer;
  }
  if (!m_Body)
    engine::Log::Warningf("{} on '{}': no Rigidbody2D on the entity; it cannot move", MovementName(),
                          entity().name());
  if (!m_GroundCheck1 || !m_GroundCheck2)
    engine::Log::Warningf("{} on '{}': missing child 'Ground Check 1' or 'Ground Check 2'", MovementName(),
                          entity().name());
}

// ---------------------------------------------------------------- every frame

void CharacterMovement::SampleInput() {
  static const MergedInput::Name& horizontal = MergedInput::Find("Horizontal");
  static const MergedInput::Name& jump = MergedInput::Find("Jump");
  static const MergedInput::Name& dash = MergedInput::Find("Dash");
  faceDirectionX = params_.steeringSign * MergedInput::GetAxisRaw(horizontal);
  SampleExtraInput();
  jumpButtonHeld = MergedInput::GetButton(jump);
  if (MergedInput::GetButtonUp(jump)) jumpButtonReleased = true;
  dashButtonHeld = MergedInput::GetButton(dash);
  if (MergedInput::GetButtonUp(dash)) dashButtonReleased = true;
}

bool CharacterMovement::GroundAt(const engine::EntityRef& point, GroundProbe& probe) {
  if (!point || groundMask == 0) return false;
  return probe.Overlaps(point->transform().position().xy(), groundMask);
}

void CharacterMovement::Update() {
  if (ReadsInput()) SampleInput();

  // Falling uses the ground flag of the previous frame.
  float vy = m_Body ? m_Body->velocity().y : 0.0f;
  isFalling = vy < 0 && !isGrounded;

  isGrounded = GroundAt(m_GroundCheck1, groundProbe1_) || GroundAt(m_GroundCheck2, groundProbe2_);

  isChangingDirection = currentSpeedX > 0 && faceDirectionX * moveDirectionX < 0;

  AfterFrameChecks();
}

// ---------------------------------------------------------------- every physics step

void CharacterMovement::GroundSpeedStep() {
  if (faceDirectionX == 0) {
    if (currentSpeedX > 0) currentSpeedX = DecreaseWithinBound(currentSpeedX, releaseDecelerationX, 0);
  } else if (currentSpeedX == 0) {
    currentSpeedX = minWalkSpeedX;  // a standing start takes the walking minimum at once
  } else if (currentSpeedX < maxWalkSpeedX) {
    currentSpeedX = IncreaseWithinBound(currentSpeedX, walkAccelerationX, maxWalkSpeedX);
  } else if (isDashing && currentSpeedX < maxRunSpeedX) {
    currentSpeedX = IncreaseWithinBound(currentSpeedX, runAccelerationX, maxRunSpeedX);
  }
  // Above the walking limit without a dash the speed is kept.

  // Skid: keep going the old way while facing the new one, until slow enough to turn.
  if (isChangingDirection) {
    if (currentSpeedX > skidTurnaroundSpeedX) {
      moveDirectionX = -faceDirectionX;
      currentSpeedX = DecreaseWithinBound(currentSpeedX, skidDecelerationX, 0);
    } else {
      moveDirectionX = faceDirectionX;
    }
  }

  if (HoldsStill()) currentSpeedX = 0;

  isJumping = false;
  SetGravity(normalGravity);
}

void CharacterMovement::AirSpeedStep() {
  SetMidairParams();
  if (faceDirectionX == 0) {
    if (currentSpeedX > 0) currentSpeedX = DecreaseWithinBound(currentSpeedX, releaseDecelerationX, 0);
  } else if (currentSpeedX == 0) {
    currentSpeedX = minWalkSpeedX;
  } else if (currentSpeedX < maxWalkSpeedX) {
    currentSpeedX = IncreaseWithinBound(currentSpeedX, midairAccelerationX, maxWalkSpeedX);
  } else if (wasDashingBeforeJump && currentSpeedX < maxRunSpeedX) {
    // In the air the dash state at the jump's start counts, not the current one.
    currentSpeedX = IncreaseWithinBound(currentSpeedX, midairAccelerationX, maxRunSpeedX);
  }

  // No turning in the air: the facing snaps back to the motion and the speed drops.
  if (isChangingDirection) {
    faceDirectionX = moveDirectionX;
    currentSpeedX = DecreaseWithinBound(currentSpeedX, midairDecelerationX, 0);
  }
}

void CharacterMovement::JumpStep() {
  if (!m_Body) return;
  if (isJumping) {
    // Holding the button while rising gives the higher, floatier jump.
    const bool rising = m_Body->velocity().y > 0 && jumpButtonHeld;
    SetGravity(normalGravity * (rising ? jumpUpGravity : jumpDownGravity));
  } else if (isGrounded && jumpButtonHeld && jumpButtonReleased) {
    SetJumpParams();
    m_Body->SetVelocity({m_Body->velocity().x, jumpSpeedY});
    jumpButtonReleased = false;  // the next jump needs a new press
    isJumping = true;
    // Airborne from now on: the ground flag was sampled before the jump began,
    // so only a ground check made after it (the next frame's) may end the jump.
    // Otherwise a second step in the same frame (low frame rates) would end it
    // at once and the jump would fly with normal gravity, half as high.
    isGrounded = false;
    speedXBeforeJump = currentSpeedX;
    wasDashingBeforeJump = isDashing;
    if (audioSource) audioSource->PlayOneShot(jumpClip);
  }
}

void CharacterMovement::DashStep() {
  // dashButtonReleased belongs to the player's data model but is only ever set
  // (at Awake and on each release), never cleared, so this check never fails
  // on it: holding the button arms the dash on every step. That is how the
  // dash plays, so the field and the check stay as they are.
  if (dashButtonHeld && dashButtonReleased) {
    isDashing = true;
    waitUnDash = DASH_AFTER_RELEASE_SECONDS;
    OnDashArmed();
    return;
  }
  if (!isDashing) return;

  if (waitUnDash > 0) {
    waitUnDash -= engine::Time::fixedDeltaTime;
    OnDashCountdown(true);
  } else {
    isDashing = false;
    waitUnDash = 0;
    OnDashCountdown(false);
  }
}

void CharacterMovement::ScriptedStep() {
  if (isAutomaticWalk) {
    currentSpeedX = automaticWalkSpeedX;
    SetGravity(automaticGravity);
  }
  if (isAutomaticJump) {
    currentSpeedX = automaticJumpSpeedX;
    if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, automaticJumpSpeedY});
    SetGravity(automaticGravity);
    isAutomaticJump = false;
    OnLaunch();
  }
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, beThrownSpeedY});
    SetGravity(beThrownGravity);
    isBeThrown = false;
    OnLaunch();
  }
}

void CharacterMovement::FixedUpdate() {
  if (isGrounded)
    GroundSpeedStep();
  else
    AirSpeedStep();
  JumpStep();
  DashStep();
  ScriptedStep();

  // While falling only the feet touch things: no side or head contacts on the way down.
  if (m_CircleShape) m_CircleShape->enabled = !isFalling;

  // Facing: the whole scale becomes (+1, +1) or (-1, +1) by the steering's sign
  // (mirrored for a mirrored character; depth 0); no steering leaves it alone.
  if (faceDirectionX != 0) {
    const float sign = (faceDirectionX > 0 ? 1.0f : -1.0f) * params_.steeringSign;
    const Vec3 facing{sign, 1.0f, 0.0f};
    if (transform().localScale() != facing) transform().SetLocalScale(facing);
  }

  if (m_Body) m_Body->SetVelocity({moveDirectionX * currentSpeedX, m_Body->velocity().y});

  if (m_Animator) {
    static const engine::AnimatorParameter isJumpingParam("isJumping"), isFallingParam("isFalling"),
        absSpeedParam("absSpeed");
    m_Animator->SetBool(isJumpingParam, isJumping);
    m_Animator->SetBool(isFallingParam, isFalling && !isJumping);
    SetExtraAnimation();
    m_Animator->SetFloat(absSpeedParam, std::fabs(currentSpeedX));
  }

  // A standing or walking character takes the new direction here; a skid or
  // an air reversal keeps the old one.
  if (faceDirectionX != 0 && !isChangingDirection) moveDirectionX = faceDirectionX;
}

// ---------------------------------------------------------------- tables and helpers

void CharacterMovement::SetJumpParams() {
  const JumpParams& row = currentSpeedX < WALK_JUMP_FROM_SPEED_X ? params_.slowJump
                          : currentSpeedX < RUN_JUMP_FROM_SPEED_X ? params_.walkJump
                                                                  : params_.runJump;
  jumpSpeedY = row.speedY;
  jumpUpGravity = row.upGravity;
  jumpDownGravity = row.downGravity;
}

void CharacterMovement::SetMidairParams() {
  if (currentSpeedX < FAST_AIR_FROM_SPEED_X) {
    midairAccelerationX = params_.midairAccelerationSlowX;
    midairDecelerationX = speedXBeforeJump < FAST_JUMP_FROM_SPEED_X ? params_.midairDecelerationSlowX
                                                                     : params_.midairDecelerationAfterFastJumpX;
  } else {
    midairAccelerationX = params_.midairFastX;
    midairDecelerationX = params_.midairFastX;
  }
}

float CharacterMovement::IncreaseWithinBound(float val, float delta, float maxVal) {
  val += delta;
  return val > maxVal ? maxVal : val;
}

float CharacterMovement::DecreaseWithinBound(float val, float delta, float minVal) {
  val -= delta;
  return val < minVal ? minVal : val;
}

void CharacterMovement::SetGravity(float scale) {
  if (m_Body) m_Body->SetGravityScale(scale);
}

// ---------------------------------------------------------------- scripted operations

void CharacterMovement::ResetMotion(bool freeze) {
  wasDashingBeforeJump = false;
  jumpButtonHeld = false;
  jumpButtonReleased = true;
  faceDirectionX = moveDirectionX = currentSpeedX = speedXBeforeJump = 0;
  isDashing = isChangingDirection = false;
  beThrownSpeedY = 0;
  automaticGravity = beThrownGravity = normalGravity;
  if (freeze) isAutomaticWalk = isAutomaticJump = isBeThrown = false;
  automaticWalkSpeedX = automaticJumpSpeedX = automaticJumpSpeedY = beThrownSpeedX = 0;
  if (m_Body) m_Body->SetVelocity({0, 0});
  OnResetMotion(freeze);
}

void CharacterMovement::FreezeInput() { ResetMotion(true); }

void CharacterMovement::UnfreezeInput() { ResetMotion(false); }

void CharacterMovement::AutomaticWalk(float walkVelocityX) {
  FreezeInput();
  if (walkVelocityX != 0) faceDirectionX = walkVelocityX / std::fabs(walkVelocityX);
  isAutomaticWalk = true;
  automaticWalkSpeedX = std::fabs(walkVelocityX);
}

void CharacterMovement::AutomaticJump(float velocityX, float velocityY) {
  FreezeInput();
  isAutomaticJump = true;
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
}

void CharacterMovement::BeThrown(float velocityX, float velocityY) {
  FreezeInput();
  if (velocityX != 0) faceDirectionX = velocityX > 0 ? 1.0f : -1.0f;
  isBeThrown = true;
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
}

void CharacterMovement::StompBounce() {
  if (audioSource) audioSource->PlayOneShot(stompClip);
  if (m_Body) m_Body->SetVelocity({m_Body->velocity().x + stompBounceVelocity.x, stompBounceVelocity.y});
}

void CharacterMovement::FreezeAndDie() {
  const int fallingLayer = engine::LayerMask::NameToLayer("Falling to Kill Plane");
  if (fallingLayer >= 0)
    entity().SetLayer(fallingLayer);
  else
    engine::Log::Warningf("{}: physics layer 'Falling to Kill Plane' is not defined", MovementName());
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingLayerName = "Foreground Effect";
  FreezeInput();
  isDying = true;
  // A death on the flag pole finds the body kinematic; the death jump must fall back.
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Dynamic);
  if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, DEATH_JUMP_SPEED_Y});
  if (m_Animator) m_Animator->SetTrigger("respawn");
}

// ---------------------------------------------------------------- queries

Vec2 CharacterMovement::GetPosition() const { return transform().position().xy(); }

Vec2 CharacterMovement::GetVelocity() const { return m_Body ? m_Body->velocity() : Vec2{}; }

float CharacterMovement::GetGravityScale() const { return m_Body ? m_Body->gravityScale() : 0.0f; }

float CharacterMovement::GetScaleX() const { return transform().localScale().x; }

nlohmann::json CharacterMovement::TraceState() const {
  const Vec2 p = GetPosition();
  const Vec2 v = GetVelocity();
  return {{"x", p.x},
          {"y", p.y},
          {"vx", v.x},
          {"vy", v.y},
          {"gravityScale", GetGravityScale()},
          {"speed", std::fabs(currentSpeedX)},
          {"grounded", isGrounded},
          {"jumping", isJumping},
          {"falling", isFalling},
          {"scaleX", GetScaleX()}};
}

}  // namespace game
