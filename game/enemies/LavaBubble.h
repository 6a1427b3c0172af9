#pragma once
// LavaBubble: a blob of lava thrown out of a pool. Its harm to the player
// comes from its tag. It cools 0.15 seconds after it first touches a platform.
#include "game/enemies/PlatformExpiring.h"

namespace game {

class LavaBubble : public PlatformExpiring {
 public:
  LavaBubble() : PlatformExpiring(COOL_DELAY) {}

 private:
  static constexpr float COOL_DELAY = 0.15f;
};

}  // namespace game
