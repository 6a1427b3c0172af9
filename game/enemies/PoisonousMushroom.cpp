/*
 * Gives the body its starting velocity once, in Start; without a Rigidbody2D it silently does
 * nothing.
 */
#include "game/enemies/PoisonousMushroom.h"

#include "engine/physics/Rigidbody2D.h"

namespace game {

void PoisonousMushroom::Awake() { m_Body = GetComponent<engine::Rigidbody2D>(); }

void PoisonousMushroom::Start() {
  if (!m_Body) m_Body = GetComponent<engine::Rigidbody2D>();
  if (m_Body) m_Body->SetVelocity(initialVelocity);
}

}  // namespace game
