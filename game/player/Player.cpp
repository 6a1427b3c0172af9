#include "game/player/Player.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "game/enemies/ContactHelpers.h"
#include "game/enemies/Enemy.h"
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

using engine::Vec2;

namespace {
bool Contains(const std::string& tag, std::string_view family) { return tag.find(family) != std::string::npos; }
}  // namespace


void Player::FindParts() {
  if (!t_WorldManager) t_WorldManager = scene().FindObjectOfType<WorldManager>();
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
  if (!m_PlayerMovement) m_PlayerMovement = GetComponent<PlayerMovement>();
}

void Player::Awake() { FindParts(); }

void Player::Start() { FindParts(); }

void Player::OnCollisionEnter(const engine::Collision& collision) { ContactCheck(collision); }

void Player::OnCollisionStay(const engine::Collision& collision) { ContactCheck(collision); }

void Player::GrowUp() {
  isGrowing = true;
  if (m_Animator) m_Animator->SetTrigger("growing");
  if (audioSource) audioSource->PlayOneShot(powerupClip);
}

void Player::Die() {
  // Repeated reports during one death are ignored by the level manager.
  if (t_WorldManager) t_WorldManager->PlayerRespawn();
}

void Player::ContactCheck(const engine::Collision& collision) {
  // Only the first contact point's normal counts; a report without points says nothing.
  if (collision.contacts.empty() || !collision.entity) return;
  const Vec2 normal = collision.contacts.front().normal;
  const bool down = normal == Vec2{0, -1};  // the other entity came down on the player
  const bool up = normal == Vec2{0, 1};     // the player landed on the other entity
  const bool side = normal == Vec2{1, 0} || normal == Vec2{-1, 0};
  engine::Entity& other = *collision.entity;
  const std::string& tag = other.tag();

  if (Contains(tag, "Enemy")) {
    // A landing on an enemy's upper corner is often reported with a side or
    // corner normal (the player sinks into it before the contact is found), so
    // a fall onto its top counts as a stomp whatever the normal says.
    const bool stomp = up || (!down && contact::LandedOnTop(collision, true));
    if (tag == "Enemy/Immortal") {
      Die();
    } else if (stomp) {
      if (m_PlayerMovement) m_PlayerMovement->StompBounce();
      if (auto* enemy = other.GetComponent<Enemy>()) enemy->StompedByPlayer();
    } else if (side && (tag == "Enemy/Rolling" || tag == "Enemy")) {
      Die();
    } else if (down && tag == "Enemy") {
      Die();
    }
  } else if (Contains(tag, "Platform")) {
    if (down && tag == "Platform/Falling") Die();
  } else if (Contains(tag, "Trap")) {
    Die();
  } else if (Contains(tag, "Goal")) {
    if (side && tag == "Goal/Pole") {
      if (m_PlayerMovement) m_PlayerMovement->ClimbFlagPole();
    } else if (up && tag == "Goal/Bottom") {
      if (m_PlayerMovement) m_PlayerMovement->JumpOffPole();
    }
  } else if (Contains(tag, "Super Mushroom")) {
    // A mushroom already taken stays in the scene until the frame ends; it
    // must not grow the player a second time (another collider, another step).
    if (other.pendingDestroy()) return;
    GrowUp();
    scene().Destroy(&other);
  }
}

}  // namespace game
