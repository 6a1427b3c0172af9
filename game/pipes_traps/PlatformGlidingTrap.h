#pragma once
// PlatformGlidingTrap: a platform that makes a player landing on it walk on
// automatically (at the player's glidWalkSpeedX) with its input frozen for
// good. A level puts a pit or a hazard after it.
#include "engine/core/Behaviour.h"

namespace game {

class PlatformGlidingTrap : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  void OnCollisionEnter(const engine::Collision& collision) override;

  /// The trap has walked a player on.
  bool GetGliding() const { return gliding; }

 private:
  bool gliding = false;  // the walk has started (once: the player has two colliders)
};

}  // namespace game
