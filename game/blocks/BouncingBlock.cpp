/*
 * Runs a bounce as two MoveObject legs, with moveStart and moveEnd telling which is under way.
 * StartBounce sets up the outward leg, and FixedUpdate moves the block, swaps in the return leg at
 * the far end and then clears the state.
 */
#include "game/blocks/BouncingBlock.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"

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

void BouncingBlock::BounceForHits(bool bottom, bool left, bool right) {
  if (bottom) StartBounce(BOTTOM_BOUNCE, BOTTOM_SPEED);
  if (left) StartBounce(LEFT_BOUNCE, SIDE_SPEED);
  if (right) StartBounce(RIGHT_BOUNCE, SIDE_SPEED);
}

void BouncingBlock::SetLayerNamed(const char* name) {
  const int layer = engine::LayerMask::NameToLayer(name);
  if (layer >= 0) entity().SetLayer(layer);
  else engine::Log::Warningf("{} '{}': physics layer '{}' is not defined", TypeName(), entity().name(), name);
}

void BouncingBlock::FixedUpdate() {
  if (!moveObject || !IsBouncing()) return;
  const Vec2 p = moveObject->NextPosition();
  transform().SetPosition({p.x, p.y, 0});
  if (!moveObject->ReachedEnd()) return;
  if (moveStart) {
    moveStart = false;
    moveEnd = true;
    // The return leg starts from the position reached, with the offset negated: a block at y 2 hit
    // from below rises to 2.5, then moves by -0.5 back to 2.
    moveObject = MoveObject::CreateMoveObject3(transform().position().xy(), -moveDistance, MOVE_SPEED);
  } else {
    moveEnd = false;
  }
}

}  // namespace game
