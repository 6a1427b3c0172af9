#pragma once
// Greenball: taken by the player's touch, it hurries its eruption plane (waves
// every tenth of a second) and is gone.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class EruptionPlane;

class Greenball : public engine::Behaviour {
 public:
  /// The eruption plane it hurries (may be none).
  engine::Ref<EruptionPlane> m_EruptionPlane;

  template <class V>
  void Fields(V& v) {
    v("m_EruptionPlane", m_EruptionPlane);
  }

  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
