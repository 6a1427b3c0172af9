#pragma once
// PieceBlock: one flying piece of a broken block. It plays the breaking sound
// and removes itself when the sound ends.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class AudioSource;
}

namespace game {

class PieceBlock : public engine::Behaviour {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef breakBlockClip;

  template <class V>
  void Fields(V& v) {
    v("audioSource", audioSource);
    v("breakBlockClip", breakBlockClip);
  }

  void Start() override;

  /// Breaks `block`: four copies of `piece` fly off from its position (up-right
  /// and up-left fast, then slower) and the block is destroyed.
  static void BreakIntoPieces(engine::Entity& block, const engine::Prefab& piece);
};

}  // namespace game
