#pragma once
// DestroyOutOfScreen: the entity removes itself when what it draws leaves
// every camera's view. One created outside the view stays until it has been
// seen and then leaves it; an entity that draws nothing is never told.
#include "engine/core/Behaviour.h"

namespace game {

class DestroyOutOfScreen : public engine::Behaviour {
 public:
  template <class V>
  void Fields(V&) {}

  void OnBecameInvisible() override;
};

}  // namespace game
