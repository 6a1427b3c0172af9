/*
 * Adds a box in Start and switches it between sensor and solid: an enemy leaving the sensor closes
 * it, and an enemy colliding with the solid box opens it again.
 */
#include "game/pipes_traps/EnemyPipe.h"

#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"

namespace game {

namespace {
bool IsEnemy(const engine::Entity& e) { return e.tag().find("Enemy") != std::string::npos; }
}  // namespace

void EnemyPipe::Start() {
  engine::BoxCollider2D& box = entity().AddComponent<engine::BoxCollider2D>();
  box.isTrigger = true;
  box.offset = offset;
  box.size = size;
  box_ = &box;
}

void EnemyPipe::OnTriggerExit(engine::Collider& other) {
  if (box_ && IsEnemy(other.entity())) box_->isTrigger = false;
}

// Serves both enter and stay, so an enemy still pressed against the box after the first contact
// can open it too.
void EnemyPipe::EnemyBumped(const engine::Collision& collision) {
  if (box_ && collision.entity && IsEnemy(*collision.entity)) box_->isTrigger = true;
}

void EnemyPipe::OnCollisionEnter(const engine::Collision& collision) { EnemyBumped(collision); }

void EnemyPipe::OnCollisionStay(const engine::Collision& collision) { EnemyBumped(collision); }

}  // namespace game
