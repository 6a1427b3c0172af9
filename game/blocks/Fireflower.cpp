#include "game/blocks/Fireflower.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/blocks/BlockContact.h"
#include "game/spawners/EruptionPlane.h"

namespace game {

namespace {
constexpr float ERUPTION_WAIT = 0.5f;
}

void Fireflower::OnCollisionEnter(const engine::Collision& collision) {
  // Taken once: the player's second collider finds it already going.
  if (entity().pendingDestroy() || !collision.entity || !block::TagContains(*collision.entity, "Player")) return;
  if (m_EruptionPlane) {
    m_EruptionPlane->active = true;
    m_EruptionPlane->wait = ERUPTION_WAIT;
  }
  scene().Destroy(&entity());
}

}  // namespace game
