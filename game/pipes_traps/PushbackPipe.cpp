/*
 * Walks the player in at the mouth's trigger once, then throws the player out on later collisions
 * with the pipe. The two handlers are linked by reachedPushback: the trigger sets it, and
 * collisions are ignored until then.
 */
#include "game/pipes_traps/PushbackPipe.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/player/PlayerMovement.h"

namespace game {

void PushbackPipe::OnTriggerEnter(engine::Collider& other) {
  engine::Entity& who = other.entity();
  if (reachedPushback || who.tag().find("Player") == std::string::npos) return;
  reachedPushback = true;
  if (audioSource) audioSource->PlayOneShot(pipeSideClip);
  if (PlayerMovement* movement = who.GetComponent<PlayerMovement>()) movement->AutomaticWalk(movement->pipeWalkSpeedX);
}

void PushbackPipe::OnCollisionEnter(const engine::Collision& collision) {
  if (!reachedPushback || !collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  PlayerMovement* movement = collision.entity->GetComponent<PlayerMovement>();
  if (!movement || movement->GetIsDying()) return;
  // The player's box and circle both report the touch in the same step.
  const int step = static_cast<int>(engine::Time::stepCount);
  // With throwStep at 40, a second contact in step 40 returns here, while one in step 41 throws
  // again.
  if (step == throwStep) return;
  throwStep = step;
  movement->BeThrown(pushbackVelocityX, pushbackVelocityY);
}

}  // namespace game
