#include "game/enemies/PlatformExpiring.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"

namespace game {

void PlatformExpiring::OnCollisionEnter(const engine::Collision& collision) {
  // Only the first platform contact counts: later ones do not put the end off.
  if (isExpiring || !collision.entity || collision.entity->tag().find("Platform") == std::string::npos) return;
  isExpiring = true;
  scene().Destroy(&entity(), expireDelay);
}

}  // namespace game
