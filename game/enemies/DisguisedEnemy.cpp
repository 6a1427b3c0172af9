/*
 * Raises an animator flag when an entity whose tag contains "Player" collides with it. Nothing
 * here clears the flag, so later contacts change nothing.
 */
#include "game/enemies/DisguisedEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collision.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

void DisguisedEnemy::Awake() { m_Animator = GetComponent<engine::Animator>(); }

void DisguisedEnemy::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.entity && contact::TagContains(collision.entity->tag(), "Player") && m_Animator)
    m_Animator->SetBool("isMonster", true);
}

}  // namespace game
