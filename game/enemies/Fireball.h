#pragma once
// Fireball: a fire projectile. Its harm to the player comes from its tag. It
// burns out a quarter of a second after it first touches a platform.
#include "game/enemies/PlatformExpiring.h"

namespace game {

class Fireball : public PlatformExpiring {
 public:
  Fireball() : PlatformExpiring(BURN_OUT_DELAY) {}

 private:
  static constexpr float BURN_OUT_DELAY = 0.25f;
};

}  // namespace game
