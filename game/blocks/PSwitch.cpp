#include "game/blocks/PSwitch.h"

#include <functional>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BlockContact.h"
#include "game/blocks/Coin.h"

namespace game {

using engine::Entity;

void PSwitch::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.entity && block::TagContains(*collision.entity, "Player")) ConvertGroup();
}

void PSwitch::ConvertGroup() {
  if (!m_PSwitch) return;
  if (m_Coin.empty()) {
    engine::Log::Warningf("PSwitch '{}': m_Coin is not set; the group stays as it is", entity().path());
    return;
  }
  // Collected first: the walk must not see what it changes. Members already
  // being destroyed were converted by an earlier report of the same touch.
  std::vector<Entity*> visible;
  std::function<void(Entity&)> walk = [&](Entity& e) {
    if (!e.activeInHierarchy()) return;
    if (!e.pendingDestroy() && e.GetComponent<engine::SpriteRenderer>()) visible.push_back(&e);
    for (auto* child : e.transform().children()) walk(child->entity());
  };
  walk(*m_PSwitch);

  for (Entity* e : visible) {
    // The template stays as it is (it lives for the whole run): each copy is
    // made collectible before its Start picks its layer and body.
    if (Entity* copy = scene().Instantiate(m_Coin, e->transform().position(), 0)) {
      if (auto* coin = copy->GetComponent<Coin>()) coin->collectible = true;
      else engine::Log::Warningf("PSwitch '{}': template '{}' has no Coin", entity().path(), m_Coin.key);
    }
    scene().Destroy(e);
  }
}

}  // namespace game
