/*
 * Holds the body static from Start on and makes it dynamic at the first stay contact that passes
 * the direction and tag tests.
 */
#include "game/pipes_traps/FallsWhenStoodOn.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

void FallsWhenStoodOn::Awake() {
  m_Rigidbody = GetComponent<engine::Rigidbody2D>();
  if (!m_Rigidbody) engine::Log::Warningf("{} '{}': needs a Rigidbody2D to fall", className, entity().path());
}

void FallsWhenStoodOn::Start() {
  if (m_Rigidbody) m_Rigidbody->SetBodyType(engine::BodyType::Static);
}

void FallsWhenStoodOn::OnCollisionStay(const engine::Collision& collision) {
  if (!m_Rigidbody || collision.contacts.empty() || !collision.entity) return;
  // Only the first contact is examined; a side touch with normal {1, 0} is turned away here.
  if (collision.contacts.front().normal != engine::Vec2{0, -1}) return;  // only a body standing on it
  if (collision.entity->tag().find("Player") == std::string::npos) return;
  // Stay contacts can repeat while the player stands here, so the type is set only when it
  // changes.
  if (m_Rigidbody->bodyType() != engine::BodyType::Dynamic) m_Rigidbody->SetBodyType(engine::BodyType::Dynamic);
}

}  // namespace game
