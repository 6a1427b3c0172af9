#include "game/level/CheckpointFlag.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/level/StateManager.h"

namespace game {

CheckpointFlag::CheckpointFlag() = default;


void CheckpointFlag::Start() {
  if (!spawnPoint) {
    // The runtime has warned about the missing link; the flag saves nothing.
    spawnPointIdx = -1;
    return;
  }
  spawnPointIdx = spawnPoint->transform().GetSiblingIndex();
  // The player starts from this checkpoint: nothing left to reach here. The
  // flag stands where the player appears; it goes out of the physics world at
  // once, so the first step does not push the player off its spawn point.
  if (StateManager::Instance && spawnPointIdx == StateManager::Instance->spawnPointIdx) {
    entity().SetActive(false);
    scene().Destroy(&entity());
  }
}

void CheckpointFlag::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  // The player's second collider reports the same touch: the spawn is saved once.
  if (entity().pendingDestroy()) return;
  if (StateManager* state = StateManager::Instance.get()) {
    // Never back to an earlier checkpoint.
    state->spawnPointIdx = std::max(state->spawnPointIdx, spawnPointIdx);
    state->SaveSpawn();
  }
  scene().Destroy(&entity());
}

}  // namespace game
