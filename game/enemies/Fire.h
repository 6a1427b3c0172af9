#pragma once
// Fire: a standing flame (over lava, under a bridge). It crackles once when it
// appears; its harm to the player comes from its tag.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace game {

class Fire : public Enemy {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef fireClip;

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("audioSource", audioSource);
    v("fireClip", fireClip);
  }

  void Start() override;
};

}  // namespace game
