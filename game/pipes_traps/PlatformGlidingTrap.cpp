/*
 * Starts the player's automatic walk once, at the first collision that passes the landing, tag and
 * not-dying tests.
 */
#include "game/pipes_traps/PlatformGlidingTrap.h"

#include "engine/core/Entity.h"
#include "engine/physics/Collision.h"
#include "game/player/PlayerMovement.h"

namespace game {

void PlatformGlidingTrap::OnCollisionEnter(const engine::Collision& collision) {
  if (gliding || collision.contacts.empty() || !collision.entity) return;
  if (collision.contacts.front().normal != engine::Vec2{0, -1}) return;
  if (collision.entity->tag().find("Player") == std::string::npos) return;
  PlayerMovement* movement = collision.entity->GetComponent<PlayerMovement>();
  if (!movement || movement->GetIsDying()) return;
  // Set only after those tests, so a side touch or a dying player does not use up the trap.
  gliding = true;
  movement->AutomaticWalk(movement->glidWalkSpeedX);
}

}  // namespace game
