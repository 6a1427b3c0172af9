#pragma once
// Ghost: the plain stompable enemy. Stomped, it freezes, lets everything
// pass through, shows its squashed frame and is removed after stompedDuration;
// a rolling helmet knocks it off the level; eating a super mushroom makes it
// grow and break bricks (all in StompableGhost).
#include "game/enemies/StompableGhost.h"

namespace game {

class Ghost : public StompableGhost {};

}  // namespace game
