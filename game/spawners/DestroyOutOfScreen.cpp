/*
 * Destroys the owning entity when the engine reports it invisible.
 */
#include "game/spawners/DestroyOutOfScreen.h"

#include "engine/core/Scene.h"

namespace game {

void DestroyOutOfScreen::OnBecameInvisible() { scene().Destroy(&entity()); }

}  // namespace game
