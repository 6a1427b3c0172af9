#pragma once
// FirebarOnOffBlock: a switch block. Each hit from below by the player swaps
// the numbers of fireballs of its two fire bars, so one grows while the other
// shrinks; a second hit swaps them back.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/blocks/TouchCounter.h"

namespace game {

class Firebar;

class FirebarOnOffBlock : public engine::Behaviour {
 public:
  engine::Ref<Firebar> firebar1;
  engine::Ref<Firebar> firebar2;

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "firebar1", firebar1);
    engine::Required(v, "firebar2", firebar2);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  /// Swaps the two bars' numbers of fireballs.
  void SwapBalls();

 private:
  TouchCounter touches;
};

}  // namespace game
