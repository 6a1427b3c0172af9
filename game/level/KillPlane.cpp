/*
 * Sorts what enters the trigger by tag: a tag containing "Player" goes to the world manager's
 * respawn, and other entities are destroyed.
 */
#include "game/level/KillPlane.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/level/WorldManager.h"

namespace game {

KillPlane::KillPlane() = default;


void KillPlane::Start() { t_WorldManager = scene().FindObjectOfType<WorldManager>(); }

void KillPlane::OnTriggerEnter(engine::Collider& other) {
  engine::Entity& fallen = other.entity();
  if (fallen.tag().find("Player") == std::string::npos) {
    scene().Destroy(&fallen);
    return;
  }
  // Looked up again when Start found none, so a manager that appears later still handles the fall.
  if (!t_WorldManager) t_WorldManager = scene().FindObjectOfType<WorldManager>();
  if (t_WorldManager)
    t_WorldManager->PlayerRespawn();
  else
    engine::Log::Warningf("KillPlane '{}': scene '{}' has no WorldManager; the player's fall is not handled",
                          entity().name(), scene().name());
}

}  // namespace game
