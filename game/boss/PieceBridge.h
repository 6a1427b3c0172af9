#pragma once
// PieceBridge: one piece of a collapsible bridge (see SwordBridge). It stands
// still until Collapse() makes its body dynamic and heavy, so it drops fast.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class PieceBridge : public engine::Behaviour {
 public:
  /// Gravity scale of a falling piece.
  static constexpr float FALL_GRAVITY = 8.0f;

  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef breakBridgeClip;

  template <class V>
  void Fields(V& v) {
    v("audioSource", audioSource);
    v("breakBridgeClip", breakBridgeClip);
  }

  /// Makes the piece fall and plays the break sound.
  void Collapse();
};

}  // namespace game
