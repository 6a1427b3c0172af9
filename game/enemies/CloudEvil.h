#pragma once
// CloudEvil: a harmless-looking cloud that shows its monster face (animation
// boolean "isMonster") from the first time the player touches it (in
// DisguisedEnemy). What the touch does to the player is up to the entity's tag.
#include "game/enemies/DisguisedEnemy.h"

namespace game {

class CloudEvil : public DisguisedEnemy {};

}  // namespace game
