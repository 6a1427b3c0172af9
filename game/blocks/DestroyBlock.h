#pragma once
// DestroyBlock: makes a block breakable. A grown player breaks it on any
// contact, and so does a grown enemy; with `growingCheck` cleared a small
// player breaks it by standing on it.
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace game {

class DestroyBlock : public engine::Behaviour {
 public:
  /// The flying piece, copied four times when the block breaks.
  engine::Prefab brickPiece;
  /// Only grown bodies break the block.
  bool growingCheck = true;

  template <class V>
  void Fields(V& v) {
    v("brickPiece", brickPiece);
    v("growingCheck", growingCheck);
  }

  void OnCollisionEnter(const engine::Collision& collision) override { CheckBreak(collision); }
  void OnCollisionStay(const engine::Collision& collision) override { CheckBreak(collision); }

  /// Four pieces fly off and the block is gone.
  void BreakIntoPieces();

 private:
  void CheckBreak(const engine::Collision& collision);
};

}  // namespace game
