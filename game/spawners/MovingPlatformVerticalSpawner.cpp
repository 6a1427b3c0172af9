#include "game/spawners/MovingPlatformVerticalSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/enemies/PatrolVertical.h"
#include "game/spawners/ReleasePoints.h"

namespace game {

namespace {
bool IsPlayer(const engine::Collider& c) { return c.entity().tag().find("Player") != std::string::npos; }
}  // namespace

void MovingPlatformVerticalSpawner::Start() {
  player = scene().FindWithTag("Player");
  isMoving = false;
  waited = waitBetweenSpawn * 0.5f;  // the first platform comes after half an interval
}

void MovingPlatformVerticalSpawner::Update() {
  if (player && std::fabs(player->transform().position().x - transform().position().x) <= minDistanceToMove)
    isMoving = true;  // once started, releasing never stops
  else if (!isMoving)
    return;
  waited += engine::Time::deltaTime;
  if (waited + WAIT_TOLERANCE < waitBetweenSpawn) return;
  waited = 0;
  waitBetweenSpawn = playerDetector ? FAST_WAIT : NORMAL_WAIT;
  absSpeed = playerDetector ? FAST_SPEED : NORMAL_SPEED;
  // Platforms already on their way change speed too.
  for (const engine::EntityRef& platform : movingPlatforms)
    if (platform)
      if (auto* patrol = platform->GetComponent<PatrolVertical>()) patrol->absSpeed = absSpeed;
  Release();
}

void MovingPlatformVerticalSpawner::Release() {
  if (movingPlatform.empty() || !spawnPos) return;  // reported when the spawner starts
  engine::Entity* copy = scene().Instantiate(movingPlatform, spawnPos->transform().position(), 0);
  if (!copy) return;  // the template is missing: already reported
  // The copy starts on its first frame, from what it is given here; it moves
  // at once, without waiting for the player.
  if (auto* patrol = copy->GetComponent<PatrolVertical>()) {
    patrol->upStop = upStop;
    patrol->downStop = downStop;
    patrol->directionY = directionY;
    patrol->absSpeed = absSpeed;
    patrol->canMove = true;
  }
  movingPlatforms.emplace_back(copy);
  std::erase_if(movingPlatforms, [](const engine::EntityRef& p) { return !p; });
}

void MovingPlatformVerticalSpawner::OnTriggerEnter(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  ++playerColliders;
  playerDetector = true;
}

void MovingPlatformVerticalSpawner::OnTriggerStay(engine::Collider& other) {
  if (IsPlayer(other)) playerDetector = true;
}

void MovingPlatformVerticalSpawner::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  // The player has two colliders: it is out once the last of them has left.
  playerColliders = std::max(playerColliders - 1, 0);
  if (playerColliders == 0) playerDetector = false;
}

}  // namespace game
