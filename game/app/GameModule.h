#pragma once
// The game's entry points into the runtime: component registration and start-up.
namespace game {

/// Registers every game behaviour with the runtime's component registry.
void RegisterGameComponents();

}  // namespace game
