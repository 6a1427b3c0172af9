/*
 * Sorts each contact by the other body's tag and first normal, and answers with a bounce, a break
 * or nothing. A bounce takes two steps: the contact hook sets a latch, and the next Update takes
 * it and starts the motion. Breaking happens at once inside the hook and ends in a destroy
 * request, after which further contacts are ignored.
 */
#include "game/blocks/BrickBlock.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/BlockContact.h"
#include "game/blocks/PieceBlock.h"

namespace game {

using engine::Entity;
using engine::Vec2;

void BrickBlock::Update() {
  // All three latches are emptied before any is used, so a side hit that loses to a bottom hit is
  // dropped and does not start a late bounce.
  const bool bottom = isBottomHitting.Take(), left = isLeftHitting.Take(), right = isRightHitting.Take();
  BounceForHits(bottom, left, right);
}

void BrickBlock::Bump(HitLatch& hitting, bool canBreak) {
  hitting.Set();
  if (canBreak) BreakIntoPieces();
  else if (audioSource) audioSource->PlayOneShot(jumpBrickClip);
}

void BrickBlock::OnCollisionEnter(const engine::Collision& collision) {
  // A broken brick waits for the end of the frame: it does nothing more.
  if (entity().pendingDestroy() || !collision.entity) return;
  Entity& other = *collision.entity;
  // Counted before the normal is read, so a report without contact points still matches the End in
  // OnCollisionExit.
  touches.Begin(other);
  Vec2 normal;
  if (!block::FirstNormal(collision, normal)) return;

  if (block::TagContains(other, "Player")) {
    if (normal == block::FROM_BELOW) {
      if (touches.Act(other)) Bump(isBottomHitting, canBreakBottom);
    } else if (normal == block::FROM_ABOVE && canBreakTop) {
      // Needs no Act check: a second report finds the brick pending destruction and returns early.
      BreakIntoPieces();
    }
  } else if (other.CompareTag("Enemy/Rolling")) {
    if (normal == block::FROM_LEFT) {
      if (touches.Act(other)) Bump(isLeftHitting, canBreakSide);
    } else if (normal == block::FROM_RIGHT) {
      if (touches.Act(other)) Bump(isRightHitting, canBreakSide);
    }
  } else if (block::TagContains(other, "Platform") && normal != block::FROM_ABOVE && normal != block::FROM_LEFT &&
             normal != block::FROM_RIGHT) {
    // A platform below (or met at a slant) breaks the brick: how a falling brick lands.
    BreakIntoPieces();
  }
}

void BrickBlock::OnCollisionExit(const engine::Collision& collision) {
  if (collision.entity) touches.End(*collision.entity);
}

void BrickBlock::Fall() {
  // The player's body takes a falling platform landing on it as lethal.
  entity().SetTag("Platform/Falling");
  const int ground = engine::LayerMask::NameToLayer("Ground");
  if (ground >= 0) entity().SetLayer(ground);
  auto* body = GetComponent<engine::Rigidbody2D>();
  if (!body) {
    body = &entity().AddComponent<engine::Rigidbody2D>();
    // Only a body added here has its rotation frozen; an existing one keeps its own setting.
    body->freezeRotation = true;
  }
  body->SetBodyType(engine::BodyType::Dynamic);
}

void BrickBlock::BreakIntoPieces() {
  if (entity().pendingDestroy()) return;
  PieceBlock::BreakIntoPieces(entity(), brickPiece);
}

}  // namespace game
