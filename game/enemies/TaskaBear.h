#pragma once
// TaskaBear: an enemy with no behaviour of its own. What it does comes from
// its tag, its colliders and the walker its template gives it; a stomp and a
// rolling helmet leave it unharmed.
#include "game/enemies/Enemy.h"

namespace game {

class TaskaBear : public Enemy {};

}  // namespace game
