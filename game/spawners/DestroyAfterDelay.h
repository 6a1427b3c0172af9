#pragma once
// DestroyAfterDelay: the entity removes itself `delay` seconds of game time
// after it starts (0: at the end of that frame). A pause holds the count.
#include "engine/core/Behaviour.h"

namespace game {

class DestroyAfterDelay : public engine::Behaviour {
 public:
  /// Seconds of game time the entity lives.
  float delay = 0;

  template <class V>
  void Fields(V& v) {
    v("delay", delay);
  }

  void Start() override;
};

}  // namespace game
