#include "game/boss/SwordBridge.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/boss/PieceBridge.h"

namespace game {

void SwordBridge::Start() {
  engine::Entity* parent = entity().parentEntity();
  // A map lengthens the bridge by giving the group more "Bridge Pieces"
  // siblings: their pieces fall after the template's, in child order.
  bool found = false;
  if (parent)
    for (engine::Transform* sibling : parent->transform().children()) {
      if (sibling->entity().name() != "Bridge Pieces") continue;
      found = true;
      for (engine::Transform* child : sibling->children()) {
        engine::Entity* piece = &child->entity();
        if (!piece->GetComponent<PieceBridge>())
          engine::Log::Warningf("SwordBridge on '{}': bridge piece '{}' has no PieceBridge; it will not fall",
                                entity().path(), piece->path());
        bridgePieces.emplace_back(piece);
      }
    }
  if (!found)
    engine::Log::Warningf("SwordBridge on '{}': no sibling entity 'Bridge Pieces'; touching the sword drops nothing",
                          entity().path());
}

void SwordBridge::OnTriggerEnter(engine::Collider& other) {
  if (gotSword) return;
  const std::string& tag = other.entity().tag();
  if (tag.find("Player") == std::string::npos && tag.find("Enemy") == std::string::npos) return;
  gotSword = true;
  StartCoroutine(CollapseBridgeCo());
  // Only the picture goes: the sword's colliders stay until it is destroyed.
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->enabled = false;
}

engine::Co SwordBridge::CollapseBridgeCo() {
  for (size_t i = 0; i < bridgePieces.size(); ++i) {
    // A piece removed meanwhile (or one without a PieceBridge) is skipped, but
    // its turn is kept so the rest fall on time.
    if (engine::Entity* piece = bridgePieces[i].get())
      if (auto* collapse = piece->GetComponent<PieceBridge>()) collapse->Collapse();
    co_await engine::WaitForSeconds{waitBetweenCollapse};
  }
  scene().Destroy(&entity());
}

}  // namespace game
