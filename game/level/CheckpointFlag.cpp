#include "game/level/CheckpointFlag.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"

namespace game {

CheckpointFlag::CheckpointFlag() = default;


void CheckpointFlag::Start() {
  if (!spawnPoint) {
    // The runtime has warned about the missing link; the flag saves nothing.
    spawnPointIdx = -1;
    return;
  }
  spawnPointIdx = spawnPoint->transform().GetSiblingIndex();
  player = scene().FindWithTag("Player");
  // The player starts from this checkpoint: nothing left to reach here. The
  // flag stands where the player appears; it goes out of the physics world at
  // once, so the first step does not push the player off its spawn point.
  if (StateManager::Instance && spawnPointIdx == StateManager::Instance->spawnPointIdx) {
    entity().SetActive(false);
    scene().Destroy(&entity());
  }
}

void CheckpointFlag::FixedUpdate() {
  if (spawnPointIdx < 0 || entity().pendingDestroy()) return;
  if (!player) player = scene().FindWithTag("Player");  // a reload may have made a new one
  if (!player) return;
  const engine::Vec3 flag = transform().position();
  const engine::Vec3 p = player->transform().position();
  float top = flag.y;
  if (const auto* box = entity().GetComponent<engine::Collider>()) top = box->bounds().max.y;
  const int side = p.x < flag.x ? -1 : 1;
  const bool crossed = playerSide != 0 && side != playerSide;
  playerSide = side;
  if (!crossed || p.y <= top || p.y > top + REACH_ABOVE) return;
  // A dying player's hop over the flag takes nothing.
  if (const WorldManager* wm = scene().FindObjectOfType<WorldManager>(); wm && wm->respawning()) return;
  Take();
}

void CheckpointFlag::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  // The player's second collider reports the same touch: the spawn is saved once.
  if (entity().pendingDestroy()) return;
  Take();
}

void CheckpointFlag::Take() {
  if (StateManager* state = StateManager::Instance.get()) {
    // Never back to an earlier checkpoint.
    state->spawnPointIdx = std::max(state->spawnPointIdx, spawnPointIdx);
    state->SaveSpawn();
  }
  scene().Destroy(&entity());
}

}  // namespace game
