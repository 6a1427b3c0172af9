#pragma once
// RocketPipe: looks like a warp pipe, but once the player has sunk into it the
// whole pipe comes loose, shakes from side to side for 1.5 s of real time and
// flies upward with the player for as long as the player stays on its
// platform. It never hands the player's input back: a level must end the
// flight (a kill plane above it).
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "game/pipes_traps/VerticalPipe.h"


namespace game {

class RocketPipe : public VerticalPipe {
 public:
  static constexpr float SHAKE_FORCE = 200.0f;
  static constexpr float FLY_FORCE = 250.0f;
  static constexpr float SHAKE_SECONDS = 1.5f;

  template <class V>
  void Fields(V& v) {
    v("entered", entered);  // set by a level: the pipe cannot be entered
    VerticalPipe::Fields(v);
  }

  void Start() override;
  void FixedUpdate() override;

  bool GetIsReadyFlying() const { return isReadyFlying; }
  bool GetIsFlying() const { return isFlying; }
  engine::Rigidbody2D* pipeBody() const { return pipeBody_.get(); }

 private:
  engine::Co ReadyFlying();

  engine::Ref<engine::Rigidbody2D> pipeBody_;  // the body of the platform's parent
  float direction = 1;  // sign of the next sideways push
  bool isReadyFlying = false;
  bool isFlying = false;
};

}  // namespace game
