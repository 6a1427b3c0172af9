#pragma once
// OnOffBlock: a switch block. Every hit from below by the player toggles it
// between off and on (shown by its animation's "on" parameter) and bounces it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/blocks/BouncingBlock.h"
#include "game/blocks/HitLatch.h"
#include "game/blocks/TouchCounter.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class OnOffBlock : public BouncingBlock {
 public:
  OnOffBlock() { MOVE_SPEED = 5; }

  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpBlockClip;

  template <class V>
  void Fields(V& v) {
    v("audioSource", audioSource);
    v("jumpBlockClip", jumpBlockClip);
  }

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  bool GetIsOn() const { return isOn; }

 private:
  /// A hit from below, from the contact that begins to the next frame hook.
  HitLatch isBottomHitting;
  bool isOn = false;
  TouchCounter touches;
  engine::Ref<engine::Animator> m_Animator;
};

}  // namespace game
