#include "game/blocks/UsedBlock.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BlockContact.h"

namespace game {

using engine::Entity;
using engine::Vec2;

void UsedBlock::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_BoxCollider = GetComponent<engine::BoxCollider2D>();
}

void UsedBlock::Start() {
  if (!invisibility) return;
  SetLayerNamed("Enemy Detector");
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = false;
  if (m_BoxCollider) m_BoxCollider->enabled = false;
  auto& detector = entity().AddComponent<engine::CircleCollider2D>();
  detector.isTrigger = true;
  detector.radius = DETECTOR_RADIUS;
  // Centred on the block, which stands on its origin.
  if (m_BoxCollider) detector.offset = m_BoxCollider->offset;
  m_Detector = &detector;
}

void UsedBlock::OnTriggerEnter(engine::Collider& other) {
  const Entity& e = other.entity();
  // Once revealed, the block ignores further trigger reports, so Reveal runs once.
  if (!invisibility || !block::TagContains(e, "Enemy")) return;
  if (onlyRollingTrigger && !e.CompareTag("Enemy/Rolling")) return;
  Reveal();
}

void UsedBlock::Reveal() {
  SetLayerNamed("Ground");
  invisibility = false;
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = true;
  if (m_BoxCollider) m_BoxCollider->enabled = true;
  if (m_Detector) m_Detector->enabled = false;
}

void UsedBlock::Update() {
  isTopHitting.Take();  // an enemy walking on top: no bounce
  const bool bottom = isBottomHitting.Take(), left = isLeftHitting.Take(), right = isRightHitting.Take();
  BounceForHits(bottom, left, right);
  // A body resting against the block (an enemy stopped by it) is touched again
  // by every return leg: that is the touch that started the bounce, not a new hit.
  touches.Hold(IsBouncing());
}

void UsedBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.entity) return;
  Entity& other = *collision.entity;
  touches.Begin(other);
  Vec2 normal;
  if (!block::FirstNormal(collision, normal) || !block::TagContains(other, "Enemy")) return;
  if (normal == block::FROM_ABOVE) {
    isTopHitting.Set();  // an enemy walking on top: no sound, no bounce
    return;
  }
  HitLatch* hitting = normal == block::FROM_BELOW  ? &isBottomHitting
                  : normal == block::FROM_LEFT ? &isLeftHitting
                  : normal == block::FROM_RIGHT ? &isRightHitting
                                                : nullptr;
  if (!hitting || !touches.Act(other)) return;
  if (audioSource) audioSource->PlayOneShot(jumpBlockClip);
  hitting->Set();
}

void UsedBlock::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.entity) return;
  touches.End(*collision.entity);
}

}  // namespace game
