/*
 * Schedules the entity's destruction once, when Start runs, passing the delay.
 */
#include "game/spawners/DestroyAfterDelay.h"

#include "engine/core/Scene.h"

namespace game {

void DestroyAfterDelay::Start() { scene().Destroy(&entity(), delay); }

}  // namespace game
