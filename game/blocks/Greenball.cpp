/*
 * On the player's touch, shortens or lengthens the eruption plane's wait to 0.1 and removes the
 * ball.
 */
#include "game/blocks/Greenball.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/blocks/BlockContact.h"
#include "game/spawners/EruptionPlane.h"

namespace game {

namespace {
constexpr float ERUPTION_WAIT = 0.1f;
}

void Greenball::OnCollisionEnter(const engine::Collision& collision) {
  if (entity().pendingDestroy() || !collision.entity || !block::TagContains(*collision.entity, "Player")) return;
  // Only the wait is set: a plane that is not active stays so.
  if (m_EruptionPlane) m_EruptionPlane->wait = ERUPTION_WAIT;
  scene().Destroy(&entity());
}

}  // namespace game
