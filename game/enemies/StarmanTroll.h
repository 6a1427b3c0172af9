#pragma once
// StarmanTroll: a harmless-looking star that shows its monster face (animation
// boolean "isMonster") from the first time the player touches it (in
// DisguisedEnemy). What the touch does to the player is up to the entity's tag.
#include "game/enemies/DisguisedEnemy.h"

namespace game {

class StarmanTroll : public DisguisedEnemy {};

}  // namespace game
