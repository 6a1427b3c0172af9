#include "game/player/PlayerMovement.h"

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
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/WorldManager.h"
#include "game/player/MergedInput.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float DASH_AFTER_RELEASE_SECONDS = 5.0f;
constexpr float FLAG_POLE_GRAB_LIFT = 0.25f;
constexpr float FLAG_POLE_HOP_X = 0.8f;
constexpr float DEATH_JUMP_SPEED_Y = 20.0f;
}  // namespace


// ---------------------------------------------------------------- creation

void PlayerMovement::FindParts() {
  if (!t_WorldManager) t_WorldManager = scene().FindObjectOfType<WorldManager>();
  if (!m_GroundCheck1) m_GroundCheck1 = entity().FindChild("Ground Check 1");
  if (!m_GroundCheck2) m_GroundCheck2 = entity().FindChild("Ground Check 2");
  if (!m_CircleShape) m_CircleShape = GetComponent<engine::CircleCollider2D>();
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
  if (!m_Body) {
    m_Body = GetComponent<engine::Rigidbody2D>();
    if (m_Body) normalGravity = m_Body->gravityScale();
  }
}

void PlayerMovement::Awake() {
  FindParts();
  dashButtonReleased = true;
  jumpButtonReleased = true;
}

void PlayerMovement::Start() {
  // Parts added after Awake (an entity built in code) are picked up here.
  FindParts();
  groundMask = 0;
  for (const auto& layerName : GroundLayers) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer < 0)
      engine::Log::Warningf("PlayerMovement on '{}': GroundLayers names an unknown physics layer '{}'",
                            entity().name(), layerName);
    else
      groundMask |= 1 << layer;
  }
  if (!m_Body)
    engine::Log::Warningf("PlayerMovement on '{}': no Rigidbody2D on the entity; the player cannot move",
                          entity().name());
  if (!m_GroundCheck1 || !m_GroundCheck2)
    engine::Log::Warningf("PlayerMovement on '{}': missing child 'Ground Check 1' or 'Ground Check 2'",
                          entity().name());
  if (dashPanel && !DashText())
    engine::Log::Warningf("PlayerMovement on '{}': dashPanel '{}' has no child 'Text' with a Text",
                          entity().name(), dashPanel->name());
}

// ---------------------------------------------------------------- every frame

void PlayerMovement::SampleInput() {
  faceDirectionX = MergedInput::GetAxisRaw("Horizontal");
  isCrouching = MergedInput::GetButton("Crouch");
  jumpButtonHeld = MergedInput::GetButton("Jump");
  if (MergedInput::GetButtonUp("Jump")) jumpButtonReleased = true;
  dashButtonHeld = MergedInput::GetButton("Dash");
  if (MergedInput::GetButtonUp("Dash")) dashButtonReleased = true;
}

bool PlayerMovement::GroundAt(const engine::EntityRef& point) const {
  if (!point || groundMask == 0) return false;
  return engine::Physics2D::OverlapPoint(point->transform().position().xy(), groundMask) != nullptr;
}

void PlayerMovement::Update() {
  if (!inputFreezed) SampleInput();

  // Falling uses the ground flag of the previous frame.
  float vy = m_Body ? m_Body->velocity().y : 0.0f;
  isFalling = vy < 0 && !isGrounded;

  isGrounded = GroundAt(m_GroundCheck1) || GroundAt(m_GroundCheck2);

  isChangingDirection = currentSpeedX > 0 && faceDirectionX * moveDirectionX < 0;

  // Flag-pole slide: a kinematic move every frame, stopped by a pause or a death.
  // The body's position includes the grab's lift and the moves of earlier
  // frames still waiting for a physics step, so the slide keeps its speed at
  // any frame rate.
  const bool paused = t_WorldManager && t_WorldManager->gamePaused;
  if (inputFreezed && !paused && !isDying && isClimbingFlagPole && m_Body) {
    m_Body->MovePosition(m_Body->position() + climbFlagPoleVelocity * engine::Time::deltaTime);
  }
}

// ---------------------------------------------------------------- every physics step

void PlayerMovement::GroundSpeedStep() {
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

  if (isCrouching) currentSpeedX = 0;

  isJumping = false;
  SetGravity(normalGravity);
}

void PlayerMovement::AirSpeedStep() {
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

void PlayerMovement::JumpStep() {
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

void PlayerMovement::DashStep() {
  if (dashButtonHeld && dashButtonReleased) {
    isDashing = true;
    waitUnDash = DASH_AFTER_RELEASE_SECONDS;
    SetDashButtonImage(dashImage);
    return;
  }
  if (!isDashing) return;

  if (waitUnDash > 0) {
    waitUnDash -= engine::Time::fixedDeltaTime;
    if (dashPanel && !dashPanel->activeSelf()) dashPanel->SetActive(true);
  } else {
    isDashing = false;
    waitUnDash = 0;
    SetDashButtonImage(unDashImage);
    if (dashPanel && dashPanel->activeSelf()) dashPanel->SetActive(false);
  }
  if (engine::Text* text = DashText())
    text->text = "speeding..." + std::to_string(static_cast<int>(std::trunc(waitUnDash))) + "s";
}

void PlayerMovement::ScriptedStep() {
  if (isAutomaticWalk) {
    currentSpeedX = automaticWalkSpeedX;
    SetGravity(automaticGravity);
  }
  if (isAutomaticJump) {
    currentSpeedX = automaticJumpSpeedX;
    if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, automaticJumpSpeedY});
    SetGravity(automaticGravity);
    inputFreezed = false;
    isAutomaticJump = false;
  }
  if (isBeThrown) {
    currentSpeedX = beThrownSpeedX;
    if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, beThrownSpeedY});
    SetGravity(beThrownGravity);
    isBeThrown = false;
    inputFreezed = false;
  }
}

void PlayerMovement::FixedUpdate() {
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
  // (depth 0), which mirrors the sprite; no steering leaves the scale alone.
  if (faceDirectionX != 0) {
    const Vec3 facing{faceDirectionX > 0 ? 1.0f : -1.0f, 1.0f, 0.0f};
    if (transform().localScale() != facing) transform().SetLocalScale(facing);
  }

  if (m_Body) m_Body->SetVelocity({moveDirectionX * currentSpeedX, m_Body->velocity().y});

  if (m_Animator) {
    m_Animator->SetBool("isJumping", isJumping);
    m_Animator->SetBool("isFalling", isFalling && !isJumping);
    m_Animator->SetBool("isCrouching", isCrouching);
    m_Animator->SetFloat("absSpeed", std::fabs(currentSpeedX));
  }

  // A standing or walking player takes the new direction here; a skid or an
  // air reversal keeps the old one.
  if (faceDirectionX != 0 && !isChangingDirection) moveDirectionX = faceDirectionX;
}

// ---------------------------------------------------------------- tables and helpers

void PlayerMovement::SetJumpParams() {
  if (currentSpeedX < 3.75f) {
    jumpSpeedY = 17.0f;
    jumpUpGravity = 0.47f;
    jumpDownGravity = 1.64f;
  } else if (currentSpeedX < 8.67f) {
    jumpSpeedY = 17.0f;
    jumpUpGravity = 0.44f;
    jumpDownGravity = 1.41f;
  } else {
    jumpSpeedY = 19.75f;
    jumpUpGravity = 0.59f;
    jumpDownGravity = 2.11f;
  }
}

void PlayerMovement::SetMidairParams() {
  if (currentSpeedX < 5.86f) {
    midairAccelerationX = 0.16f;
    midairDecelerationX = speedXBeforeJump < 6.8f ? 0.16f : 0.23f;
  } else {
    midairAccelerationX = 0.28f;
    midairDecelerationX = 0.28f;
  }
}

float PlayerMovement::IncreaseWithinBound(float val, float delta, float maxVal) {
  val += delta;
  return val > maxVal ? maxVal : val;
}

float PlayerMovement::DecreaseWithinBound(float val, float delta, float minVal) {
  val -= delta;
  return val < minVal ? minVal : val;
}

void PlayerMovement::SetGravity(float scale) {
  if (m_Body) m_Body->SetGravityScale(scale);
}

engine::Text* PlayerMovement::DashText() const {
  if (!dashPanel) return nullptr;
  engine::Entity* child = dashPanel->FindChild("Text");
  return child ? child->GetComponent<engine::Text>() : nullptr;
}

void PlayerMovement::SetDashButtonImage(const engine::SpriteRef& sprite) {
  if (!dashButton) return;
  if (engine::Image* image = dashButton->image()) image->sprite = sprite;
}

// ---------------------------------------------------------------- scripted operations

void PlayerMovement::ResetMotion(bool freeze) {
  wasDashingBeforeJump = false;
  jumpButtonHeld = false;
  jumpButtonReleased = true;
  faceDirectionX = moveDirectionX = currentSpeedX = speedXBeforeJump = 0;
  isDashing = isCrouching = isChangingDirection = false;
  beThrownSpeedY = 0;
  automaticGravity = beThrownGravity = normalGravity;
  if (freeze) isAutomaticWalk = isAutomaticJump = isBeThrown = false;
  inputFreezed = freeze;
  automaticWalkSpeedX = automaticJumpSpeedX = automaticJumpSpeedY = beThrownSpeedX = 0;
  if (m_Body) m_Body->SetVelocity({0, 0});
}

void PlayerMovement::FreezeInput() { ResetMotion(true); }

void PlayerMovement::UnfreezeInput() { ResetMotion(false); }

void PlayerMovement::AutomaticWalk(float walkVelocityX) {
  FreezeInput();
  if (walkVelocityX != 0) faceDirectionX = walkVelocityX / std::fabs(walkVelocityX);
  isAutomaticWalk = true;
  automaticWalkSpeedX = std::fabs(walkVelocityX);
}

void PlayerMovement::AutomaticJump(float velocityX, float velocityY) {
  FreezeInput();
  isAutomaticJump = true;
  automaticJumpSpeedX = std::fabs(velocityX);
  automaticJumpSpeedY = velocityY;
}

void PlayerMovement::AutomaticCrouch() {
  FreezeInput();
  isCrouching = true;
}

void PlayerMovement::BeThrown(float velocityX, float velocityY) {
  FreezeInput();
  if (velocityX != 0) faceDirectionX = velocityX > 0 ? 1.0f : -1.0f;
  isBeThrown = true;
  beThrownSpeedX = std::fabs(velocityX);
  beThrownSpeedY = velocityY;
}

void PlayerMovement::StompBounce() {
  if (audioSource) audioSource->PlayOneShot(stompClip);
  if (m_Body) m_Body->SetVelocity({m_Body->velocity().x + stompBounceVelocity.x, stompBounceVelocity.y});
}

void PlayerMovement::ClimbFlagPole() {
  // The hop off the foot leaves a thin pole within the physics contact margin,
  // so the next step reports a side touch again: the walk to the castle must
  // not turn into a second climb.
  if (isClimbingFlagPole || hasLeftFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = true;
  const Vec3 p = transform().position();
  transform().SetPosition({p.x, p.y + FLAG_POLE_GRAB_LIFT, 0});
  if (m_Animator) m_Animator->SetBool("isClimbing", true);
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Kinematic);
}

void PlayerMovement::JumpOffPole() {
  if (!isClimbingFlagPole) return;
  FreezeInput();
  isClimbingFlagPole = false;
  hasLeftFlagPole = true;
  const Vec3 p = transform().position();
  transform().SetPosition({p.x + FLAG_POLE_HOP_X, p.y, 0});
  if (m_Animator) m_Animator->SetBool("isClimbing", false);
  AutomaticWalk(castleWalkSpeedX);
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Dynamic);
}

void PlayerMovement::FreezeAndDie() {
  const int fallingLayer = engine::LayerMask::NameToLayer("Falling to Kill Plane");
  if (fallingLayer >= 0)
    entity().SetLayer(fallingLayer);
  else
    engine::Log::Warning("PlayerMovement: physics layer 'Falling to Kill Plane' is not defined");
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingLayerName = "Foreground Effect";
  FreezeInput();
  isDying = true;
  // A death on the flag pole finds the body kinematic; the death jump must fall back.
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Dynamic);
  if (m_Body) m_Body->SetVelocity({m_Body->velocity().x, DEATH_JUMP_SPEED_Y});
  if (m_Animator) m_Animator->SetTrigger("respawn");
}

// ---------------------------------------------------------------- queries

Vec2 PlayerMovement::GetPosition() const { return transform().position().xy(); }

Vec2 PlayerMovement::GetVelocity() const { return m_Body ? m_Body->velocity() : Vec2{}; }

float PlayerMovement::GetGravityScale() const { return m_Body ? m_Body->gravityScale() : 0.0f; }

float PlayerMovement::GetScaleX() const { return transform().localScale().x; }

nlohmann::json PlayerMovement::TraceState() const {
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
