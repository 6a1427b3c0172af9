#include "game/blocks/DestroyBlock.h"

#include "engine/core/Entity.h"
#include "game/blocks/BlockContact.h"
#include "game/blocks/PieceBlock.h"
#include "game/blocks/QuestionBlock.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"

namespace game {

void DestroyBlock::CheckBreak(const engine::Collision& collision) {
  // Broken once: the block waits for the end of the frame.
  if (entity().pendingDestroy()) return;
  engine::Vec2 normal;
  if (!block::FirstNormal(collision, normal)) return;
  engine::Entity& other = *collision.entity;

  bool breaks = false;
  if (block::TagContains(other, "Player")) {
    const Player* player = other.GetComponent<Player>();
    if (player && player->isGrowing) {
      breaks = true;
    } else if (!growingCheck && normal == block::FROM_ABOVE) {
      // A hidden block is not stood on until it has been revealed.
      const QuestionBlock* question = GetComponent<QuestionBlock>();
      breaks = !(question && question->invisibility);
    }
  }
  if (block::TagContains(other, "Enemy")) {
    const Enemy* enemy = other.GetComponent<Enemy>();
    if (enemy && enemy->isGrowing) breaks = true;
  }
  if (breaks) BreakIntoPieces();
}

void DestroyBlock::BreakIntoPieces() {
  if (entity().pendingDestroy()) return;
  PieceBlock::BreakIntoPieces(entity(), brickPiece);
}

}  // namespace game
