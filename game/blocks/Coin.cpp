/*
 * Runs two kinds of coin from one class, chosen by collectible. Start picks the layer and body
 * type for the kind; Update then launches a block coin once, while OnTriggerEnter handles the
 * player's touch. Both ways out delay the destruction by the clip's length, so the entity outlasts
 * its sound.
 */
#include "game/blocks/Coin.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BlockContact.h"

namespace game {

void Coin::Awake() {
  // Each component is optional: the later uses test the reference first.
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_BoxCollider = GetComponent<engine::BoxCollider2D>();
  m_Rigidbody2D = GetComponent<engine::Rigidbody2D>();
}

void Coin::Start() {
  const char* layerName = collectible ? "Collectible" : "Default";
  const int layer = engine::LayerMask::NameToLayer(layerName);
  if (layer >= 0) entity().SetLayer(layer);
  else engine::Log::Warningf("Coin '{}': physics layer '{}' is not defined", entity().path(), layerName);
  // A static body keeps a resting coin in place; the launch in Update relies on the dynamic one.
  if (m_Rigidbody2D) m_Rigidbody2D->SetBodyType(collectible ? engine::BodyType::Static : engine::BodyType::Dynamic);
}

void Coin::Update() {
  if (collectible || callOnlyOne) return;
  // The first active frame of a block coin: it jumps out, falls back and is
  // gone when its sound ends.
  callOnlyOne = true;
  scene().Destroy(&entity(), coinClip.length());
  if (audioSource) audioSource->PlayOneShot(coinClip);
  if (m_Rigidbody2D) m_Rigidbody2D->SetVelocity(initialSpeed);
}

void Coin::OnTriggerEnter(engine::Collider& other) {
  if (isTaken || !block::TagContains(other.entity(), "Player")) return;
  isTaken = true;
  // The coin disappears and stops colliding at once, although its entity stays until the clip has
  // ended.
  if (m_SpriteRenderer) m_SpriteRenderer->enabled = false;
  if (m_BoxCollider) m_BoxCollider->enabled = false;
  if (audioSource) audioSource->PlayOneShot(coinClip);
  scene().Destroy(&entity(), coinClip.length());
}

}  // namespace game
