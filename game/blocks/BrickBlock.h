#pragma once
// BrickBlock: a brick that bounces when the player hits it from below or a
// rolling shell strikes a side, and breaks into four flying pieces on the
// sides the level allows. Fall() drops it (the brick-falling trap): a falling
// brick kills the player it lands on and breaks on a platform below it.
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "game/blocks/BouncingBlock.h"
#include "game/blocks/HitLatch.h"
#include "game/blocks/TouchCounter.h"

namespace engine {
class AudioSource;
}

namespace game {

class BrickBlock : public BouncingBlock {
 public:
  // ---- Designer fields ----
  /// The flying piece, copied four times when the brick breaks.
  engine::Prefab brickPiece;
  /// A player landing on the brick breaks it.
  bool canBreakTop = false;
  /// A player hitting it from below breaks it.
  bool canBreakBottom = false;
  /// A rolling shell hitting a side breaks it.
  bool canBreakSide = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef jumpBrickClip;

  template <class V>
  void Fields(V& v) {
    v("brickPiece", brickPiece);
    v("canBreakTop", canBreakTop);
    v("canBreakBottom", canBreakBottom);
    v("canBreakSide", canBreakSide);
    v("audioSource", audioSource);
    v("jumpBrickClip", jumpBrickClip);
  }

  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  /// Turns a resting brick into a falling one: tag "Platform/Falling", layer
  /// "Ground", a dynamic body (one is added if the brick has none).
  void Fall();
  /// Four pieces fly off and the brick is gone.
  void BreakIntoPieces();

 private:
  void Bump(HitLatch& hitting, bool canBreak);

  /// Hits, from the contact that begins to the next frame hook.
  HitLatch isBottomHitting;
  HitLatch isLeftHitting;
  HitLatch isRightHitting;
  TouchCounter touches;
};

}  // namespace game
