/*
 * Sets the sprite's visibility from isHidden at Start and switches it on when the player collides
 * with the spike.
 */
#include "game/pipes_traps/SpikeTrap.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

void SpikeTrap::Awake() {
  m_SpriteRenderer = GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!m_SpriteRenderer) engine::Log::Warningf("SpikeTrap '{}': has no SpriteRenderer to show", entity().path());
}

void SpikeTrap::Start() {
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = !isHidden;
}

void SpikeTrap::OnCollisionEnter(const engine::Collision& collision) {
  // The reveal leaves isHidden set, so it tells how the spike started, not whether it shows now;
  // later touches just enable the sprite again.
  if (!isHidden || !m_SpriteRenderer || !collision.entity) return;
  if (collision.entity->tag().find("Player") != std::string::npos) m_SpriteRenderer->enabled = true;
}

}  // namespace game
