#pragma once
// GroundFallingTrap: a piece of ground that stays put until the player stands on it, then
// falls under gravity (in FallsWhenStoodOn). A touch from the side, or an enemy
// on it, does nothing.
#include "game/pipes_traps/FallsWhenStoodOn.h"

namespace game {

class GroundFallingTrap : public FallsWhenStoodOn {
 public:
  GroundFallingTrap() : FallsWhenStoodOn("GroundFallingTrap") {}

};

}  // namespace game
