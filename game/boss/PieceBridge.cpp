/*
 * Releases one resting bridge piece by making its body dynamic and heavy; without a body it logs a
 * warning, and the break sound still plays.
 */
#include "game/boss/PieceBridge.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void PieceBridge::Collapse() {
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    body->SetBodyType(engine::BodyType::Dynamic);
    body->SetGravityScale(FALL_GRAVITY);
  } else {
    engine::Log::Warningf("PieceBridge on '{}': no Rigidbody2D; the piece cannot fall", entity().path());
  }
  if (audioSource) audioSource->PlayOneShot(breakBridgeClip);
}

}  // namespace game
