#pragma once
// RocketGhost: a plain stompable enemy with its own look; it behaves
// exactly as Ghost does (squashed by a stomp, knocked off the level by a
// rolling helmet, grown by a super mushroom: all in StompableGhost).
#include "game/enemies/StompableGhost.h"

namespace game {

class RocketGhost : public StompableGhost {};

}  // namespace game
