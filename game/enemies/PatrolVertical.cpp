/*
 * Slides the entity along y through its transform and ends its life at a stop. Update records
 * arrival in isAtUpStop or isAtDownStop, and the next Update with positive game time reads those
 * flags and destroys the entity.
 */
#include "game/enemies/PatrolVertical.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace game {

void PatrolVertical::Start() {
  player = scene().FindWithTag("Player");
  const float y = transform().position().y;
  // Created at or past a stop: head back into the shaft.
  if (upStop && y >= upStop->transform().position().y)
    directionY = -1;
  else if (downStop && y <= downStop->transform().position().y)
    directionY = 1;
}

void PatrolVertical::Update() {
  if (!canMove && canMoveAutomatic && player &&
      std::fabs(player->transform().position().x - transform().position().x) <= minDistanceToMove) {
    canMove = true;  // the first move comes in the next frame
    return;
  }
  const float dt = engine::Time::deltaTime;
  if (!canMove || dt <= 0) return;
  if (isAtUpStop || isAtDownStop) {
    scene().Destroy(&entity());
    return;
  }
  // At 30 frames per second, 0.104 * 1 * (1/30) * 60 gives a step of 0.208 units.
  transform().Translate({0, absSpeed * directionY * dt * FRAMES_PER_SECOND, 0});
  const float y = transform().position().y;
  // A missing marker never counts as reached.
  isAtUpStop = upStop && y >= upStop->transform().position().y;
  isAtDownStop = downStop && y <= downStop->transform().position().y;
}

}  // namespace game
