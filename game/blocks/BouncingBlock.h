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
  /// How far a hit moves a block: up 0.5 from below at 5 units a second, 0.25
  /// away from a side at 2.5.
  static constexpr engine::Vec2 BOTTOM_BOUNCE{0, 0.5f};
  static constexpr engine::Vec2 LEFT_BOUNCE{0.25f, 0};
  static constexpr engine::Vec2 RIGHT_BOUNCE{-0.25f, 0};
  static constexpr float BOTTOM_SPEED = 5;
  static constexpr float SIDE_SPEED = 2.5f;

  /// Starts a bounce by `offset` at `speed` world units per second from where
  /// the block stands, unless one is under way. True when it started.
  bool StartBounce(engine::Vec2 offset, float speed);
  /// The frame's bounce for the sides hit so far, tested in this order: a bounce
  /// started by an earlier test makes the later ones fail.
  void BounceForHits(bool bottom, bool left, bool right);
  /// Puts the block's entity on a physics layer by name; warns when the layer is not defined.
  void SetLayerNamed(const char* name);

  bool moveStart = false;  ///< the outward leg is under way
  bool moveEnd = false;    ///< the return leg is under way
  std::optional<MoveObject> moveObject;
  engine::Vec2 moveDistance{};
  /// Speed of both legs; the return leg takes the value it has when it begins.
  float MOVE_SPEED = 0;
};

}  // namespace game
