#pragma once
// SmallFireball: a small flame with no motion of its own (the balls of a fire
// bar, or a flame another behaviour moves). Its harm comes from its tag.
#include "game/enemies/Enemy.h"

namespace game {

class SmallFireball : public Enemy {};

}  // namespace game
