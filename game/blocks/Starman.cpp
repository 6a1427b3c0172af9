/*
 * Finds its rigid body in Awake, launches it in Start if there is one, and has the scene destroy
 * the entity when the player touches it from any side.
 */
#include "game/blocks/Starman.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/BlockContact.h"

namespace game {

void Starman::Awake() { m_Rigidbody2D = GetComponent<engine::Rigidbody2D>(); }

void Starman::Start() {
  if (m_Rigidbody2D) m_Rigidbody2D->SetVelocity(initialVelocity);
}

void Starman::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.entity && block::TagContains(*collision.entity, "Player")) scene().Destroy(&entity());
}

}  // namespace game
