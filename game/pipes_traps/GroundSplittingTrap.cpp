/*
 * The first player contact builds one mover for each half from its current position, and
 * FixedUpdate then places the half at its mover's next position until the mover reports the end.
 * The halves are handled independently, so a missing one does not hold up the other.
 */
#include "game/pipes_traps/GroundSplittingTrap.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"

namespace game {

namespace {
engine::Vec2 XY(const engine::EntityRef& e) {
  const engine::Vec3 p = e->transform().position();
  return {p.x, p.y};
}
}  // namespace

void GroundSplittingTrap::OnTriggerEnter(engine::Collider& other) {
  if (callOnlyOne || other.entity().tag().find("Player") == std::string::npos) return;
  callOnlyOne = true;
  if (!leftMove && left) {
    moveDistance = {-1, 0};
    leftMoveObject = MoveObject::CreateMoveObject3(XY(left), moveDistance, MOVE_SPEED);
    leftMove = true;
  }
  if (!rightMove && right) {
    moveDistance = {1, 0};
    rightMoveObject = MoveObject::CreateMoveObject3(XY(right), moveDistance, MOVE_SPEED);
    rightMove = true;
  }
}

void GroundSplittingTrap::Slide(const engine::EntityRef& half, bool& moving, std::optional<MoveObject>& mover) {
  if (!moving || !half || !mover) return;
  const engine::Vec2 p = mover->NextPosition();
  // Only x and y come from the mover; z becomes 0 whatever depth the half had before.
  half->transform().SetPosition({p.x, p.y, 0});
  if (mover->ReachedEnd()) moving = false;
}

void GroundSplittingTrap::FixedUpdate() {
  Slide(left, leftMove, leftMoveObject);
  Slide(right, rightMove, rightMoveObject);
}

}  // namespace game
