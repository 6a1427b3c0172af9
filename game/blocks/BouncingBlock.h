#pragma once
// BouncingBlock: the out-and-back bounce that question, brick, used and on-off
// blocks share. A hit starts the outward leg (Update of the block, through
// StartBounce); every physics step moves the block along the current leg, and
// the return leg runs back by the same offset. No bounce starts while one is
// under way.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "game/blocks/MoveObject.h"

namespace game {

class BouncingBlock : public engine::Behaviour {
 public:
  /// Advances the current leg of the bounce.
  void FixedUpdate() override;

  /// A bounce is under way (outward or return leg).
  bool IsBouncing() const { return moveStart || moveEnd; }

 protected:
  /// Starts a bounce by `offset` at `speed` world units per second from where
  /// the block stands, unless one is under way. True when it started.
  bool StartBounce(engine::Vec2 offset, float speed);

  bool moveStart = false;  ///< the outward leg is under way
  bool moveEnd = false;    ///< the return leg is under way
  std::optional<MoveObject> moveObject;
  engine::Vec2 moveDistance{};
  /// Speed of both legs; the return leg takes the value it has when it begins.
  float MOVE_SPEED = 0;
};

}  // namespace game
