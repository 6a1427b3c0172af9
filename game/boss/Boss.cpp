#include "game/boss/Boss.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/boss/BossMovement.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

using contact::TagContains;

void Boss::Awake() { m_BossMovement = GetComponent<BossMovement>(); }

void Boss::Start() {
  if (!m_BossMovement) m_BossMovement = GetComponent<BossMovement>();
  if (!m_BossMovement)
    engine::Log::Warningf("Boss on '{}': no BossMovement on the entity; the boss cannot move", entity().name());
}

void Boss::ContactCheck(const engine::Collision& collision) {
  if (!collision.entity || !m_BossMovement) return;
  const std::string& tag = collision.entity->tag();
  if (!TagContains(tag, "Enemy")) return;
  if (tag == "Enemy/Immortal") {
    if (m_BossMovement->GetIsDying()) return;  // dies once; the death jump is not restarted
    m_BossMovement->FreezeAndDie();
    // A dying boss is no longer steered, even while the player stays in its zone.
    m_BossMovement->canMove = false;
    return;
  }
  // As for the player: a fall onto an enemy's top bounces, its upper corners
  // included, whatever normal the late-found contact reports.
  engine::Vec2 normal;
  if (!contact::FirstNormal(collision, normal)) return;
  if (contact::IsFloor(normal) || (normal != engine::Vec2{0, -1} && contact::LandedOnTop(collision, true)))
    m_BossMovement->StompBounce();
}

void Boss::OnTriggerEnter(engine::Collider& other) {
  if (!TagContains(other.entity().tag(), "Player")) return;
  const bool known = std::any_of(playerColliders.begin(), playerColliders.end(),
                                 [&](const engine::Ref<engine::Collider>& c) { return c.get() == &other; });
  if (!known) playerColliders.emplace_back(&other);
  if (m_BossMovement && !m_BossMovement->GetIsDying()) m_BossMovement->canMove = true;
}

void Boss::OnTriggerExit(engine::Collider& other) {
  if (!TagContains(other.entity().tag(), "Player")) return;
  std::erase_if(playerColliders,
                [&](const engine::Ref<engine::Collider>& c) { return !c || c.get() == &other; });
  if (!playerColliders.empty() || !m_BossMovement) return;
  m_BossMovement->canMove = false;
  // The boss stops dead when the player leaves; a dying boss keeps its death jump.
  if (!m_BossMovement->GetIsDying()) m_BossMovement->FreezeInput();
}

}  // namespace game
