/*
 * Waits as a kinematic body, then launches once at the player's position when the detector is
 * entered. The trigger handler measures the offset, turns the sprite, retires the detector and
 * only then starts the body moving.
 */
#include "game/enemies/Dragonfly.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

using engine::Vec3;

void Dragonfly::Awake() {
  m_Body = GetComponent<engine::Rigidbody2D>();
  detector = entity().FindChild("Detector");
}

void Dragonfly::Start() {
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Kinematic);
  if (!detector) detector = entity().FindChild("Detector");
  if (!detector)
    engine::Log::Warningf("Dragonfly on '{}': no child \"Detector\"; it never lunges", entity().path());
}

void Dragonfly::OnTriggerEnter(engine::Collider& other) {
  engine::Entity& target = other.entity();
  if (!contact::TagContains(target.tag(), "Player")) return;
  // Only its own detector's overlaps count, not what its body flies into.
  if (!detector || !detector->activeInHierarchy()) return;
  const Vec3 own = transform().position();
  const Vec3 playerPos = target.transform().position();
  // This return comes before the detector is switched off, so a player entering from the wrong
  // side does not use up the lunge.
  if (leftOneWay && !(detector->transform().position().x < playerPos.x)) return;
  distance = {own.x - playerPos.x, own.y - playerPos.y};
  directionX = own.x - playerPos.x >= 0 ? 1.0f : -1.0f;
  OrientSprite();
  detector->SetActive(false);
  if (m_Body) {
    // The body must be dynamic first, because a kinematic one ignores forces.
    m_Body->SetBodyType(engine::BodyType::Dynamic);
    m_Body->SetVelocity(velocity);
    // With own position (10, 5) and the player at (7, 1), distance is (3, 4) and a force of 40
    // pushes by (-120, -160): farther players get a harder push.
    m_Body->AddForce(-distance * force);
  }
}

void Dragonfly::OrientSprite() {
  if (directionX > 0)
    transform().SetLocalScale({1, 1, 1});
  else if (directionX < 0)
    transform().SetLocalScale({-1, 1, 1});
}

}  // namespace game
