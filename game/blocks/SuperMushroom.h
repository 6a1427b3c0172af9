#pragma once
// SuperMushroom: the growth mushroom. It launches itself when it comes into
// play; the player's body grows on touching it and removes it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class SuperMushroom : public engine::Behaviour {
 public:
  /// Launch velocity when it comes into play.
  engine::Vec2 initialVelocity{};

  template <class V>
  void Fields(V& v) {
    v("initialVelocity", initialVelocity);
  }

  void Awake() override;
  void Start() override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Rigidbody2D;
};

}  // namespace game
