#include "game/enemies/Fireball.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"

namespace game {

void Fireball::OnCollisionEnter(const engine::Collision& collision) {
  // Only the first platform contact counts: later ones do not put the end off.
  if (isBurningOut || !collision.entity || collision.entity->tag().find("Platform") == std::string::npos) return;
  isBurningOut = true;
  scene().Destroy(&entity(), BURN_OUT_DELAY);
}

}  // namespace game
