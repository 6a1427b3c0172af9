/*
 * Takes off in three phases driven by FixedUpdate: sinking, shaking and flying. The end of the
 * sink frees the parent's body and starts the coroutine, whose flags then choose between the
 * sideways and the upward force.
 */
#include "game/pipes_traps/RocketPipe.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void RocketPipe::Start() {
  VerticalPipe::Start();
  engine::Entity* pipe = entity().parentEntity();
  pipeBody_ = pipe ? pipe->GetComponent<engine::Rigidbody2D>() : nullptr;
  if (pipeBody_)
    pipeBody_->SetBodyType(engine::BodyType::Static);
  else
    engine::Log::Warningf("RocketPipe '{}': the pipe (the platform's parent) has no Rigidbody2D; it cannot take off",
                          entity().path());
}

void RocketPipe::FixedUpdate() {
  // Leaving the platform stops the sinking and the pushes, but not a coroutine already waiting.
  if (!isPlayer) return;
  if (isMoving) {
    if (SinkStep()) return;
    isMoving = false;
    if (pipeBody_) pipeBody_->SetBodyType(engine::BodyType::Dynamic);  // loose: it falls and slides
    StartCoroutine(ReadyFlying());
  } else if (isReadyFlying) {
    // A push is given only from rest, and the sign flips with each one: +200, then -200, then
    // +200.
    if (pipeBody_ && pipeBody_->velocity() == engine::Vec2{0, 0}) {
      pipeBody_->AddForce({SHAKE_FORCE * direction, 0});
      direction = -direction;
    }
  } else if (isFlying) {
    if (pipeBody_) pipeBody_->AddForce({0, FLY_FORCE});
  }
}

engine::Co RocketPipe::ReadyFlying() {
  isReadyFlying = true;
  isFlying = false;
  co_await engine::WaitForSecondsRealtime{SHAKE_SECONDS};
  isReadyFlying = false;
  isFlying = true;
}

}  // namespace game
