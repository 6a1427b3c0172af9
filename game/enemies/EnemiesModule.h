#pragma once

namespace game {

/// Registers the enemies' components (walker, ghosts, robot and the other enemies).
void RegisterEnemyComponents();

}  // namespace game
