#pragma once
// Fireflower: taken by the player's touch, it switches its eruption plane on
// (waves every half second) and is gone.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class EruptionPlane;

class Fireflower : public engine::Behaviour {
 public:
  /// The eruption plane it starts (may be none).
  engine::Ref<EruptionPlane> m_EruptionPlane;

  template <class V>
  void Fields(V& v) {
    v("m_EruptionPlane", m_EruptionPlane);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
