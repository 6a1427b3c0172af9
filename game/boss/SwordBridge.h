#pragma once
// SwordBridge: the sword at the end of a collapsible bridge. When the player
// or an enemy (the boss too) touches it, the sword vanishes and the bridge's
// pieces drop one after another, `waitBetweenCollapse` seconds of game time
// apart, so whatever stands on them falls with them; the sword's entity is
// destroyed after the wait that follows the last piece.
//
// The pieces are the children of the sibling entities named "Bridge Pieces"
// (the template's, then any a map adds), in child order; each carries a
// PieceBridge and a physics body.
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/core/Behaviour.h"

namespace engine {
class Collider;
}

namespace game {

class SwordBridge : public engine::Behaviour {
 public:
  /// The bridge's pieces in collapse order (filled from "Bridge Pieces" when the sword starts).
  std::vector<engine::EntityRef> bridgePieces;
  /// Game time between two pieces, in seconds.
  float waitBetweenCollapse = 0.2f;
  /// The collapse has been started (a sword set true by a level never triggers).
  bool gotSword = false;

  template <class V>
  void Fields(V& v) {
    v("bridgePieces", bridgePieces);
    v("waitBetweenCollapse", waitBetweenCollapse);
    v("gotSword", gotSword);
  }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Co CollapseBridgeCo();
};

}  // namespace game
