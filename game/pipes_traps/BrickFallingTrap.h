#pragma once
// BrickFallingTrap: bricks ("Brick" and its children) that drop while the
// player is inside the trap's sensor ("Detector"). With platformTrigger set the
// trap arms only after a platform has passed the sensor. The detector's
// collider reports to this behaviour through the trap's own (static) body.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class BrickFallingTrap : public engine::Behaviour {
 public:
  /// The trap waits for a platform passing its sensor before it watches for the player.
  bool platformTrigger = false;

  template <class V>
  void Fields(V& v) {
    v("platformTrigger", platformTrigger);
  }

  void Awake() override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  engine::EntityRef detector;  // child "Detector"
  engine::EntityRef brick;     // child "Brick"
};

}  // namespace game
