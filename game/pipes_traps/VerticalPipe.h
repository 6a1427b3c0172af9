#pragma once
// VerticalPipe: what the pipes entered by crouching on top have in common. The
// behaviour sits on the pipe's top platform, which has the children
// "Start Catch" and "End Catch" (the catch line); the platform's parent (the
// pipe) has a child "Platform Stop" where the sinking ends.
//
// While a player touches the platform, every frame the catch line is tested:
// the on-screen crouch button is shown exactly when crouching would enter the
// pipe, and crouching there freezes the player crouching and starts the
// platform sinking by a fixed displacement per physics step. What happens at
// the stop belongs to the derived pipe.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerMovement.h"


namespace game {

class VerticalPipe : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  /// The sound of entering the pipe.
  engine::AudioClipRef pipeDownClip;

  template <class V>
  void Fields(V& v) {
    v("audioSource", audioSource);
    v("pipeDownClip", pipeDownClip);
  }

  /// The catch runs after the player's frame hook has sampled the crouch input,
  /// so a crouch held for a single frame (a tap on the on-screen button) counts.
  int ExecutionOrder() const override { return 10; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  bool GetIsMoving() const { return isMoving; }
  bool GetEntered() const { return entered; }

 protected:
  /// Sinks the platform one step; false once it is at or below the stop.
  bool SinkStep();
  /// The hand-over at the stop was refused because `nextScene` cannot be left
  /// to: undoes the entry (the platform and the player back up where the sink
  /// started, the player's input back, the pipe enterable again) and logs
  /// which pipe names which scene.
  void GiveBack(const std::string& nextScene);
  void ShowCrouchButton(bool show);

  engine::EntityRef startCatch;
  engine::EntityRef endCatch;
  engine::Ref<PlayerMovement> playerMovement;
  bool isPlayer = false;  // a body tagged "Player" touches the platform
  engine::EntityRef stop;
  bool isMoving = false;  // the platform is sinking
  bool entered = false;   // the player has entered this pipe; cleared only by GiveBack
  engine::Vec3 sinkStart{};  // where the platform stood when the player entered
  /// Displacement of the platform per physics step while sinking.
  float platformVelocityY = -0.05f;

 private:
  void PlayerContact(const engine::Collision& collision);
};

}  // namespace game
