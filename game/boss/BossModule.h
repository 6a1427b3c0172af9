#pragma once

namespace game {

/// Registers the boss, its motion, the sword and the bridge pieces.
void RegisterBossComponents();

}  // namespace game
