/*
 * A player-tagged collider entering the trigger sets isFlying, and nothing here clears it, so
 * FixedUpdate keeps pushing after the player has left.
 */
#include "game/enemies/SealGhost.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

void SealGhost::Awake() { m_Body = GetComponent<engine::Rigidbody2D>(); }

void SealGhost::OnTriggerEnter(engine::Collider& other) {
  if (contact::TagContains(other.entity().tag(), "Player")) isFlying = true;
}

void SealGhost::FixedUpdate() {
  if (isFlying && m_Body) m_Body->AddForce({0, force});
}

}  // namespace game
