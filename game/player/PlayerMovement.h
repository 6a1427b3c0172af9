#pragma once
// PlayerMovement: turns the merged input into the player's motion.
//
// The speed, skid, jump, air-control and dash model and the shared scripted
// operations (freeze, automatic walk and jump, throw, stomp bounce, death)
// are the game's one character model, CharacterMovement. The player adds to
// it the crouch, the on-screen dash indicator with its countdown, the flag
// pole, the input freeze of the scripted motions and the walk speeds level
// objects hand to AutomaticWalk.
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/SpriteRef.h"
#include "game/player/CharacterMovement.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class WorldManager;

class PlayerMovement : public CharacterMovement {
 public:
  PlayerMovement();

  // ---- Designer fields ----
  /// On-screen crouch button; shown and hidden by the pipes, not used here.
  engine::Ref<engine::Button> crouchButton;
  /// Indicator shown while the dash counts down; its child "Text" shows the seconds left.
  engine::EntityRef dashPanel;
  /// On-screen dash button; its image switches between the two sprites below.
  engine::Ref<engine::Button> dashButton;
  engine::SpriteRef dashImage;
  engine::SpriteRef unDashImage;
  /// Walk velocities level objects pass to AutomaticWalk.
  float pipeWalkSpeedX = 1.05f;
  float castleWalkSpeedX = 5.86f;
  float tovikWalkSpeedX = 2.05f;
  float glidWalkSpeedX = -10.05f;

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

  void Start() override;

  // ---- Scripted operations of the player only ----
  /// Freezes the player crouching (entering a pipe).
  void AutomaticCrouch();
  /// Starts the slide down the flag pole (once: not while sliding, nor after
  /// hopping off it at its foot).
  void ClimbFlagPole();
  /// Leaves the pole at its foot and walks to the castle.
  void JumpOffPole();

  // ---- Read-only queries ----
  bool GetIsCrouching() const { return isCrouching; }
  bool GetIsDashing() const { return isDashing; }
  float GetWaitUnDash() const { return waitUnDash; }
  float GetFaceDirectionX() const { return faceDirectionX; }
  bool GetJumpButtonHeld() const { return jumpButtonHeld; }
  bool GetJumpButtonReleased() const { return jumpButtonReleased; }
  bool GetIsClimbingFlagPole() const { return isClimbingFlagPole; }
  bool GetInputFreezed() const { return inputFreezed; }

 protected:
  bool ReadsInput() const override { return !inputFreezed; }
  void SampleExtraInput() override;
  void AfterFrameChecks() override;
  bool HoldsStill() const override { return isCrouching; }
  void OnDashArmed() override;
  void OnDashCountdown(bool counting) override;
  void OnLaunch() override { inputFreezed = false; }
  void OnResetMotion(bool freeze) override;
  void SetExtraAnimation() override;
  const char* MovementName() const override { return "PlayerMovement"; }
  void FindParts() override;

 private:
  void SetDashButtonImage(const engine::SpriteRef& sprite);
  engine::Text* DashText() const;

  // The countdown text as last written, so that it is rebuilt only when the
  // whole seconds shown change (the countdown runs every physics step).
  engine::Ref<engine::Text> shownDashText_;
  int shownDashSeconds_ = 0;
  std::string shownDash_;

  engine::Ref<WorldManager> t_WorldManager;
  bool isCrouching = false;
  bool isClimbingFlagPole = false;
  bool hasLeftFlagPole = false;  // hopped off at the foot: the pole is not grabbed again
  engine::Vec2 climbFlagPoleVelocity{0, -5};
  bool inputFreezed = false;
};

}  // namespace game
