/*
 * Carries out the shared ways an enemy leaves play or is frozen. FlipAndDie builds on
 * FallOutOfPlay and adds animation and a hop, while StopInteraction and ResumeInteraction form a
 * pair around a pause. Components are looked up on each call, and a missing one just skips its
 * step.
 */
#include "game/enemies/Enemy.h"

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {
constexpr engine::Vec2 FLIP_HOP{0, 3};
}


void Enemy::FlipAndDie() {
  FallOutOfPlay();
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("flipping");
  // The hop is added to the current motion: an enemy moving at (-2, 0) leaves at (-2, 3).
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetVelocity(body->velocity() + FLIP_HOP);
}

void Enemy::FallOutOfPlay() {
  const int fallingLayer = engine::LayerMask::NameToLayer("Falling to Kill Plane");
  if (fallingLayer >= 0)
    entity().SetLayer(fallingLayer);
  else
    engine::Log::Warningf("Enemy '{}': physics layer 'Falling to Kill Plane' is not defined", entity().path());
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingLayerName = "Foreground Effect";
}

void Enemy::StopInteraction() {
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetConstraints(true, true, true);
  for (auto* collider : entity().GetComponents<engine::Collider>()) collider->enabled = false;
}

void Enemy::ResumeInteraction() {
  // StopInteraction records no earlier state, so this enables every collider on the entity,
  // whatever it was before the stop.
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetConstraints(false, false, true);
  for (auto* collider : entity().GetComponents<engine::Collider>()) collider->enabled = true;
}

}  // namespace game
