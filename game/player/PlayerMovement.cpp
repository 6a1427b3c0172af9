#include "game/player/PlayerMovement.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/WorldManager.h"
#include "game/player/MergedInput.h"

namespace game {

using engine::Vec3;

namespace {
constexpr float FLAG_POLE_GRAB_LIFT = 0.25f;
constexpr float FLAG_POLE_HOP_X = 0.8f;

// The player's feel: a standing start at 2.0, jumps of 17 (19.75 from a run).
const MotionParams PLAYER_MOTION{
    .minWalkSpeedX = 2.0f,
    .slowJump = {17.0f, 0.47f, 1.64f},
    .walkJump = {17.0f, 0.44f, 1.41f},
    .runJump = {19.75f, 0.59f, 2.11f},
    .midairAccelerationSlowX = 0.16f,
    .midairDecelerationSlowX = 0.16f,
    .midairDecelerationAfterFastJumpX = 0.23f,
    .midairFastX = 0.28f,
    .steeringSign = 1.0f,
};
}  // namespace

PlayerMovement::PlayerMovement() : CharacterMovement(PLAYER_MOTION) {}

// ---------------------------------------------------------------- creation

void PlayerMovement::FindParts() {
  if (!t_WorldManager) t_WorldManager = scene().FindObjectOfType<WorldManager>();
  CharacterMovement::FindParts();
}

void PlayerMovement::Start() {
  CharacterMovement::Start();
  if (dashPanel && !DashText())
    engine::Log::Warningf("PlayerMovement on '{}': dashPanel '{}' has no child 'Text' with a Text",
                          entity().name(), dashPanel->name());
}

// ---------------------------------------------------------------- every frame

void PlayerMovement::SampleExtraInput() {
  static const MergedInput::Name& crouch = MergedInput::Find("Crouch");
  isCrouching = MergedInput::GetButton(crouch);
}

void PlayerMovement::AfterFrameChecks() {
  // Flag-pole slide: a kinematic move every frame, stopped by a pause or a death.
  // The body's position includes the grab's lift and the moves of earlier
  // frames still waiting for a physics step, so the slide keeps its speed at
  // any frame rate.
  const bool paused = t_WorldManager && t_WorldManager->gamePaused;
  if (inputFreezed && !paused && !isDying && isClimbingFlagPole && m_Body) {
    m_Body->MovePosition(m_Body->position() + climbFlagPoleVelocity * engine::Time::deltaTime);
  }
}

// ---------------------------------------------------------------- dash indicator

void PlayerMovement::OnDashArmed() { SetDashButtonImage(dashImage); }

void PlayerMovement::OnDashCountdown(bool counting) {
  if (counting) {
    if (dashPanel && !dashPanel->activeSelf()) dashPanel->SetActive(true);
  } else {
    SetDashButtonImage(unDashImage);
    if (dashPanel && dashPanel->activeSelf()) dashPanel->SetActive(false);
  }
  engine::Text* text = DashText();
  if (!text) return;
  const int seconds = static_cast<int>(std::trunc(waitUnDash));
  // The same text as last time unless the seconds changed (or someone else wrote it).
  if (text == shownDashText_.get() && seconds == shownDashSeconds_ && text->text == shownDash_) return;
  shownDash_ = "speeding..." + std::to_string(seconds) + "s";
  text->text = shownDash_;
  shownDashText_ = text;
  shownDashSeconds_ = seconds;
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

void PlayerMovement::SetExtraAnimation() {
  static const engine::AnimatorParameter isCrouchingParam("isCrouching");
  m_Animator->SetBool(isCrouchingParam, isCrouching);
}

// ---------------------------------------------------------------- scripted operations

void PlayerMovement::OnResetMotion(bool freeze) {
  isCrouching = false;
  inputFreezed = freeze;
  // The reset ends a dash: its countdown would otherwise stay on the screen,
  // stopped, over a death's or a goal's panels.
  SetDashButtonImage(unDashImage);
  if (dashPanel && dashPanel->activeSelf()) dashPanel->SetActive(false);
}

void PlayerMovement::AutomaticCrouch() {
  FreezeInput();
  isCrouching = true;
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

}  // namespace game
