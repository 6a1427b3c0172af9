#pragma once
// UsedBlock: a plain block that answers enemies, not the player: it bounces
// when an enemy hits it from below or strikes a side. A hidden one is
// invisible and not solid until the first enemy (or, if asked, the first
// rolling shell) comes within reach; then it appears as solid ground.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/blocks/BouncingBlock.h"
#include "game/blocks/HitLatch.h"
#include "game/blocks/TouchCounter.h"

namespace engine {
class AudioSource;
class BoxCollider2D;
class CircleCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class UsedBlock : public BouncingBlock {
 public:
  // ---- Designer fields ----
  /// A hidden block is revealed only by an enemy tagged exactly "Enemy/Rolling".
  bool onlyRollingTrigger = false;
  /// The block starts hidden; cleared when it is revealed.
  bool invisibility = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpBlockClip;

  template <class V>
  void Fields(V& v) {
    v("onlyRollingTrigger", onlyRollingTrigger);
    v("invisibility", invisibility);
    v("audioSource", audioSource);
    v("jumpBlockClip", jumpBlockClip);
  }

  /// Radius of the hidden block's reach, around its centre.
  static constexpr float DETECTOR_RADIUS = 0.75f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 private:
  void Reveal();
  /// Hits, from the contact that begins to the next frame hook.
  HitLatch isTopHitting;
  HitLatch isBottomHitting;
  HitLatch isLeftHitting;
  HitLatch isRightHitting;
  TouchCounter touches;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<engine::BoxCollider2D> m_BoxCollider;
  engine::Ref<engine::CircleCollider2D> m_Detector;
};

}  // namespace game
