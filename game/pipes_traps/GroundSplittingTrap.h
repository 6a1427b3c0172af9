#pragma once
// GroundSplittingTrap: ground in two halves that slide apart, 1 unit each way,
// when the player enters the trap's sensor. It fires once and stays open.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/blocks/MoveObject.h"

namespace game {

class GroundSplittingTrap : public engine::Behaviour {
 public:
  /// The two halves of the ground.
  engine::EntityRef left;
  engine::EntityRef right;

  template <class V>
  void Fields(V& v) {
    v("left", left);
    v("right", right);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void FixedUpdate() override;

  bool GetCallOnlyOne() const { return callOnlyOne; }

 private:
  /// Moves a half one step; clears `moving` at the end of its slide.
  static void Slide(const engine::EntityRef& half, bool& moving, std::optional<MoveObject>& mover);

  bool leftMove = false;
  bool rightMove = false;
  std::optional<MoveObject> leftMoveObject;
  std::optional<MoveObject> rightMoveObject;
  engine::Vec2 moveDistance{0, 0};
  /// Slide speed, world units per second.
  static constexpr float MOVE_SPEED = 15.0f;
  bool callOnlyOne = false;  // the trap has fired
};

}  // namespace game
