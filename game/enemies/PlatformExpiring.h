#pragma once
// PlatformExpiring: a hazard thrown through the air (Fireball, LavaBubble)
// that goes out a fixed delay after it first touches a platform. Its harm to
// the player comes from its tag.
#include "game/enemies/Enemy.h"

namespace game {

class PlatformExpiring : public Enemy {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  /// `delay`: seconds between the first platform contact and the removal.
  explicit PlatformExpiring(float delay) : expireDelay(delay) {}

 private:
  float expireDelay;
  bool isExpiring = false;
};

}  // namespace game
