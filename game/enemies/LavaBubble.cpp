#include "game/enemies/LavaBubble.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"

namespace game {

void LavaBubble::OnCollisionEnter(const engine::Collision& collision) {
  // Only the first platform contact counts: later ones do not put the end off.
  if (isCooling || !collision.entity || collision.entity->tag().find("Platform") == std::string::npos) return;
  isCooling = true;
  scene().Destroy(&entity(), COOL_DELAY);
}

}  // namespace game
