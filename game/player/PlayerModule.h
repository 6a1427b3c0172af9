#pragma once
// Registers the player's behaviours (and the enemy base they act on) with the
// component registry. Safe to call more than once.
namespace game {

void RegisterPlayerComponents();

}  // namespace game
