#pragma once
// Starman: the star. It launches itself when it comes into play and is gone
// when the player touches it; taking it has no other effect.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Starman : public engine::Behaviour {
 public:
  /// Launch velocity when it comes into play.
  engine::Vec2 initialVelocity{};

  template <class V>
  void Fields(V& v) {
    v("initialVelocity", initialVelocity);
  }

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Rigidbody2D;
};

}  // namespace game
