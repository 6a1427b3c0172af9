/*
 * Gives out stored entities one per counted hit and tracks them in two lists: what the block holds
 * and what it has released. Awake completes the first list from the children, and Start hides the
 * block if asked. Each counted hit then latches a bounce for Update, releases the next content,
 * picks the speed by whether more remain, and finally reveals a hidden block.
 */
#include "game/blocks/QuestionBlock.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BlockContact.h"

namespace game {

using engine::Entity;
using engine::Vec2;

namespace {

// Speed of the return leg once the block has nothing left to give.
constexpr float FULL_SPEED = 5;
constexpr float EMPTY_SPEED = 8;


// A reference stays set while its entity waits for destruction, so both conditions are tested.
bool Usable(const engine::EntityRef& ref) { return ref && !ref->pendingDestroy(); }

}  // namespace

void QuestionBlock::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_BoxCollider = GetComponent<engine::BoxCollider2D>();
  // The block's children are its contents: hidden until released, after the
  // ones the level listed. Doing it here, before any Start of the scene, keeps
  // a content from starting (a mushroom's launch, a coin's pop) inside its block.
  std::vector<Entity*> children;
  for (auto* child : transform().children()) children.push_back(&child->entity());
  for (Entity* child : children) {
    // A child that is already inactive is not added here; it counts as a content only if the level
    // listed it.
    if (!child->activeSelf()) continue;
    child->SetActive(false);
    // A listed child keeps its listed place: with objects holding B and children A and B, the
    // release order is B, then A.
    const bool listed = std::any_of(objects.begin(), objects.end(), [&](auto& r) { return r.get() == child; });
    if (!listed) objects.emplace_back(child);
  }
}

void QuestionBlock::Start() {
  if (invisibility) Hide();
}

void QuestionBlock::Hide() {
  SetLayerNamed("Player Detector");
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = false;
  if (m_BoxCollider) m_BoxCollider->usedByEffector = true;
  // An effector already on the entity is reused and its settings are overwritten below.
  if (!m_Effector) {
    m_Effector = GetComponent<engine::PlatformEffector2D>();
    if (!m_Effector) m_Effector = &entity().AddComponent<engine::PlatformEffector2D>();
  }
  m_Effector->enabled = true;
  m_Effector->useOneWay = true;
  m_Effector->useColliderMask = false;  // one-way for every body
  m_Effector->rotationalOffset = rotationalOffset;
  m_Effector->surfaceArc = surfaceArc;
}

void QuestionBlock::Reveal() {
  SetLayerNamed("Ground");
  // DestroyBlock reads this flag too: once it is cleared, a small player standing on the block can
  // break it if growingCheck is off.
  invisibility = false;
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = true;
  if (m_Effector) m_Effector->enabled = false;
  if (m_BoxCollider) m_BoxCollider->usedByEffector = false;
}

void QuestionBlock::Update() {
  isTopHitting.Take();  // a hit on top counts without a bounce
  const bool bottom = isBottomHitting.Take(), left = isLeftHitting.Take(), right = isRightHitting.Take();
  BounceForHits(bottom, left, right);
}

void QuestionBlock::OnCollisionEnter(const engine::Collision& collision) {
  if (entity().pendingDestroy() || !collision.entity) return;
  Entity& other = *collision.entity;
  touches.Begin(other);
  Vec2 normal;
  if (!block::FirstNormal(collision, normal) || !block::TagContains(other, "Player")) return;

  struct Side {
    bool can;
    Vec2 normal;
    HitLatch* hitting;
  };
  const Side sides[] = {{canHitTop, block::FROM_ABOVE, &isTopHitting},
                        {canHitBottom, block::FROM_BELOW, &isBottomHitting},
                        {canHitLeft, block::FROM_LEFT, &isLeftHitting},
                        {canHitRight, block::FROM_RIGHT, &isRightHitting}};
  // The four normals differ, so at most one side matches; a side that is switched off leaves this
  // null and the contact has no further effect.
  const Side* counted = nullptr;
  for (const Side& s : sides)
    if (s.can && normal == s.normal) counted = &s;
  // A second collider of the same touch (the player's box and circle) gives no second hit.
  if (!counted || !touches.Act(other)) return;
  if (audioSource) audioSource->PlayOneShot(jumpBlockClip);
  counted->hitting->Set();

  // With two contents, the first hit releases one and keeps speed 5; the second releases the last,
  // sets 8 and fires the trigger. A third finds nothing, fires the trigger again and leaves
  // hitCounter at 2.
  if (Entity* content = NextContent()) {
    Release(*content);
    ++hitCounter;
    if (HasContentAfter(content)) {
      MOVE_SPEED = FULL_SPEED;
    } else {
      MOVE_SPEED = EMPTY_SPEED;
      if (m_Animator) m_Animator->SetTrigger("deactivated");
    }
  } else {
    MOVE_SPEED = EMPTY_SPEED;
    if (m_Animator) m_Animator->SetTrigger("deactivated");
  }
  // Reached with or without a content, so an empty hidden block also appears on its first counted
  // hit.
  if (invisibility) Reveal();
}

void QuestionBlock::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.entity) return;
  touches.End(*collision.entity);
}

Entity* QuestionBlock::NextContent() {
  std::erase_if(objects, [](const engine::EntityRef& r) { return !r; });
  std::erase_if(released, [](const engine::EntityRef& r) { return !r; });
  for (auto& r : objects) {
    // Compares by entity, so one that is listed twice is released only once.
    const bool done = std::any_of(released.begin(), released.end(), [&](auto& x) { return x.get() == r.get(); });
    if (!done && Usable(r)) return r.get();
  }
  return nullptr;
}

// Looking past the content is enough: NextContent returns the first usable entry, so those before
// it are already released or being destroyed. A content missing from the list gives false.
bool QuestionBlock::HasContentAfter(const Entity* content) const {
  auto it = std::find_if(objects.begin(), objects.end(), [&](auto& r) { return r.get() == content; });
  if (it == objects.end()) return false;
  for (++it; it != objects.end(); ++it) {
    const bool done = std::any_of(released.begin(), released.end(), [&](auto& x) { return x.get() == it->get(); });
    if (!done && Usable(*it)) return true;
  }
  return false;
}

void QuestionBlock::Release(Entity& content) {
  // The content is placed and moved to the block's own parent while still inactive, so it wakes at
  // the spawn point and does not ride along with the bounce. A block at (4, 3) with the default
  // offset places it at (4, 4).
  released.emplace_back(&content);
  content.transform().SetPosition(transform().position() + spawnPositionOffset);
  content.transform().SetParent(transform().parent(), true);
  content.SetActive(true);
}

}  // namespace game
