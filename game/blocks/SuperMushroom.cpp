/*
 * Finds its rigid body in Awake and gives it the launch velocity in Start, if present.
 */
#include "game/blocks/SuperMushroom.h"

#include "engine/core/Entity.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void SuperMushroom::Awake() { m_Rigidbody2D = GetComponent<engine::Rigidbody2D>(); }

void SuperMushroom::Start() {
  if (m_Rigidbody2D) m_Rigidbody2D->SetVelocity(initialVelocity);
}

}  // namespace game
