#pragma once
// PSwitch: touched by the player from any side, it turns every entity with a
// sprite in its group into a collectible coin.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace game {

class PSwitch : public engine::Behaviour {
 public:
  /// The group: it and its active descendants that show a sprite become coins.
  engine::EntityRef m_PSwitch;
  /// The coin template (it carries a Coin).
  engine::Prefab m_Coin;

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "m_PSwitch", m_PSwitch);
    engine::Required(v, "m_Coin", m_Coin);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;

  /// Replaces what is left of the group's visible entities with collectible coins.
  void ConvertGroup();
};

}  // namespace game
