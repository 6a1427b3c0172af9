#pragma once

namespace game {

/// Registers the spawn and eruption planes, the lift-shaft spawner and its
/// rider detector, and the self-removal behaviours.
void RegisterSpawnerComponents();

}  // namespace game
