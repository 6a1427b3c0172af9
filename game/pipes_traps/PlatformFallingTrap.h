#pragma once
// PlatformFallingTrap: a platform that stays put until the player stands on it, then
// falls under gravity (in FallsWhenStoodOn). A touch from the side, or an enemy
// on it, does nothing.
#include "game/pipes_traps/FallsWhenStoodOn.h"

namespace game {

class PlatformFallingTrap : public FallsWhenStoodOn {
 public:
  PlatformFallingTrap() : FallsWhenStoodOn("PlatformFallingTrap") {}

};

}  // namespace game
