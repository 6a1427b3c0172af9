/*
 * Holds the body static until something tagged as a player enters a trigger, then lets it fall.
 * The Detector child also serves as the latch: the drop deactivates it, and an inactive detector
 * makes later triggers return early.
 */
#include "game/enemies/CatThwomp.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ContactHelpers.h"

namespace game {

void CatThwomp::Awake() {
  m_Body = GetComponent<engine::Rigidbody2D>();
  detector = entity().FindChild("Detector");
}

void CatThwomp::Start() {
  // A static body ignores gravity, so the block hangs whatever body type the entity was set up
  // with.
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Static);
  if (!detector) detector = entity().FindChild("Detector");
  if (!detector)
    engine::Log::Warningf("CatThwomp on '{}': no child \"Detector\"; it never drops", entity().path());
}

void CatThwomp::OnTriggerEnter(engine::Collider& other) {
  if (!contact::TagContains(other.entity().tag(), "Player")) return;
  if (!detector || !detector->activeInHierarchy()) return;
  isGrowing = true;
  detector->SetActive(false);
  if (m_Body) m_Body->SetBodyType(engine::BodyType::Dynamic);
}

}  // namespace game
