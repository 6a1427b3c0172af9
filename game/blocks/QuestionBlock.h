#pragma once
// QuestionBlock: the player hits it to release its contents, one per counting
// hit, and it bounces. Its contents are the entities the level puts under it
// (its children, hidden until released) and those it lists in `objects`. A
// hidden block is invisible, passable from above and the sides and solid only
// for a body rising into it; the first counting hit reveals it for good.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "game/blocks/BouncingBlock.h"
#include "game/blocks/HitLatch.h"
#include "game/blocks/TouchCounter.h"

namespace engine {
class Animator;
class AudioSource;
class BoxCollider2D;
class PlatformEffector2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class QuestionBlock : public BouncingBlock {
 public:
  // ---- Designer fields ----
  /// The contents in release order (the block's children are added after them).
  std::vector<engine::EntityRef> objects;
  /// Where a released content is placed, relative to the block.
  engine::Vec3 spawnPositionOffset{0, 1, 0};
  /// The sides on which a hit by the player counts.
  bool canHitTop = false;
  bool canHitBottom = true;
  bool canHitLeft = false;
  bool canHitRight = false;
  /// Turn of the hidden block's solid arc from its up direction (degrees).
  float rotationalOffset = -180;
  /// Width of the arc within which the hidden block is solid (degrees).
  float surfaceArc = 88;
  /// The block starts hidden; cleared when it is revealed.
  bool invisibility = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpBlockClip;

  template <class V>
  void Fields(V& v) {
    v("objects", objects);
    v("spawnPositionOffset", spawnPositionOffset);
    v("canHitTop", canHitTop);
    v("canHitBottom", canHitBottom);
    v("canHitLeft", canHitLeft);
    v("canHitRight", canHitRight);
    v("rotationalOffset", rotationalOffset);
    v("surfaceArc", surfaceArc);
    v("invisibility", invisibility);
    v("audioSource", audioSource);
    v("jumpBlockClip", jumpBlockClip);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  int GetHitCounter() const { return hitCounter; }

 private:
  /// The first listed content not yet released that still exists; dead entries are dropped.
  engine::Entity* NextContent();
  bool HasContentAfter(const engine::Entity* content) const;
  void Release(engine::Entity& content);
  void Hide();
  void Reveal();
  /// Counted hits, from the contact that begins to the next frame hook.
  HitLatch isTopHitting;
  HitLatch isBottomHitting;
  HitLatch isLeftHitting;
  HitLatch isRightHitting;
  int hitCounter = 0;
  std::vector<engine::EntityRef> released;
  TouchCounter touches;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<engine::BoxCollider2D> m_BoxCollider;
  engine::Ref<engine::PlatformEffector2D> m_Effector;
};

}  // namespace game
