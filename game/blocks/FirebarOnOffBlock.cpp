/*
 * Swaps the ball counts of two fire bars when the player hits the block from below, with touches
 * pairing each contact's begin and end.
 */
#include "game/blocks/FirebarOnOffBlock.h"

#include "engine/core/Entity.h"
#include "game/blocks/BlockContact.h"
#include "game/enemies/Firebar.h"

namespace game {

void FirebarOnOffBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity) return;
  engine::Entity& other = *collision.entity;
  touches.Begin(other);
  engine::Vec2 normal;
  if (!block::FirstNormal(collision, normal) || normal != block::FROM_BELOW || !block::TagContains(other, "Player"))
    return;
  // Once per touch: a second swap would undo the first.
  if (touches.Act(other)) SwapBalls();
}

void FirebarOnOffBlock::OnCollisionExit(const engine::Collision& collision) {
  if (collision.entity) touches.End(*collision.entity);
}

void FirebarOnOffBlock::SwapBalls() {
  // With either bar missing nothing changes, so no count is lost.
  if (!firebar1 || !firebar2) return;
  // Kept because the next line overwrites it: 3 and 6 become 6 and 3.
  const int first = firebar1->numberOfBalls;
  firebar1->SetNumberOfBalls(firebar2->numberOfBalls);
  firebar2->SetNumberOfBalls(first);
}

}  // namespace game
