#include "game/blocks/BouncingBlock.h"

#include "engine/core/Entity.h"

namespace game {

using engine::Vec2;

bool BouncingBlock::StartBounce(Vec2 offset, float speed) {
  if (IsBouncing()) return false;
  moveDistance = offset;
  MOVE_SPEED = speed;
  moveObject = MoveObject::CreateMoveObject3(transform().position().xy(), moveDistance, MOVE_SPEED);
  moveStart = true;
  return true;
}

void BouncingBlock::FixedUpdate() {
  if (!moveObject || !IsBouncing()) return;
  const Vec2 p = moveObject->NextPosition();
  transform().SetPosition({p.x, p.y, 0});
  if (!moveObject->ReachedEnd()) return;
  if (moveStart) {
    moveStart = false;
    moveEnd = true;
    moveObject = MoveObject::CreateMoveObject3(transform().position().xy(), -moveDistance, MOVE_SPEED);
  } else {
    moveEnd = false;
  }
}

}  // namespace game
