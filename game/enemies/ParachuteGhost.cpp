#include "game/enemies/ParachuteGhost.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "game/enemies/ContactHelpers.h"
#include "game/enemies/ObjectMovement.h"

namespace game {

using engine::Vec2;

void ParachuteGhost::Awake() {
  m_Animator = GetComponent<engine::Animator>();
  m_ObjectMovement = GetComponent<ObjectMovement>();
}

void ParachuteGhost::Start() {
  if (!m_ObjectMovement) m_ObjectMovement = GetComponent<ObjectMovement>();
  if (!m_ObjectMovement)
    engine::Log::Warningf("ParachuteGhost on '{}': no ObjectMovement on the entity; it cannot walk or roll",
                          entity().path());
  player = scene().FindWithTag("Player");
}

void ParachuteGhost::Update() {
  if (!isShrinking || isRolling) return;
  waitTillShrink -= engine::Time::deltaTime;
  if (waitTillShrink > 0) return;
  // Grows back and walks on in the direction its walker was last given.
  ++stateVersion;
  SetTagAndLayer("Enemy", "Enemy");
  isShrinking = false;
  waitTillShrink = SHRINK_TIME;
  if (m_Animator) m_Animator->SetBool("isShrinking", false);
  if (m_ObjectMovement) m_ObjectMovement->ResetSpeed();
}

void ParachuteGhost::StompedByPlayer() {
  // One landing changes the state once, or a kick would be undone by the
  // same landing's later reports.
  if (contact::SameLanding(lastStompStep)) return;
  isBeingStomped = true;
  ++stateVersion;
  if (!isShrinking) {
    // Shrink where it stands.
    LieStill();
    isShrinking = true;
    StartCoroutine(ShrinkingCo(stateVersion));
  } else if (!isRolling) {
    // Kicked the way the player faces.
    if (player) {
      const float facing = player->transform().localScale().x;
      if (facing == 1.0f)
        rollDirectionX = 1;
      else if (facing == -1.0f)
        rollDirectionX = -1;
    }
    if (m_Animator) m_Animator->SetBool("isShrinking", true);
    Roll();
  } else {
    // Stopped.
    waitTillShrink = SHRINK_TIME;
    LieStill();
    isRolling = false;
    StartCoroutine(ShrinkingCo(stateVersion));
  }
  isBeingStomped = false;
}

void ParachuteGhost::LieStill() {
  if (m_Animator) m_Animator->SetBool("isShrinking", true);
  if (m_ObjectMovement) {
    m_ObjectMovement->SetDirectionX(rollDirectionX);
    m_ObjectMovement->SetCurrentSpeed(0, 0);
  }
}

void ParachuteGhost::Roll() {
  if (m_ObjectMovement) {
    // A kicked helmet rolls even if its walker never started (a ghost placed
    // to stand still): rolling in place, it would kill from the side unseen.
    m_ObjectMovement->canMove = true;
    m_ObjectMovement->SetDirectionX(rollDirectionX);
    m_ObjectMovement->SetCurrentSpeed(rollSpeedX, 0);
  }
  isRolling = true;
  StartCoroutine(RollingCo(stateVersion));
}

void ParachuteGhost::TouchedByRollingHelmet() {
  if (isRolling)
    rollDirectionX = -rollDirectionX;
  else
    FlipAndDie();
}

void ParachuteGhost::OnCollisionEnter(const engine::Collision& collision) { ContactCheck(collision); }

void ParachuteGhost::OnCollisionStay(const engine::Collision& collision) { ContactCheck(collision); }

void ParachuteGhost::OnCollisionExit(const engine::Collision& collision) {
  // Forget enemies no longer touched (and any that are gone); another of an
  // entity's colliders still touching would only make a second sound later.
  std::erase_if(kicked, [&](const engine::Ref<engine::Entity>& e) { return !e || e == collision.entity; });
}

void ParachuteGhost::ContactCheck(const engine::Collision& collision) {
  Vec2 n;
  if (!collision.entity || !contact::FirstNormal(collision, n) || !contact::IsSide(n) || !isShrinking) return;
  engine::Entity& other = *collision.entity;
  const std::string& tag = other.tag();
  if (isRolling) {
    if (contact::TagContains(tag, "Enemy")) {
      auto* enemy = other.GetComponent<Enemy>();
      if (!enemy) return;
      enemy->TouchedByRollingHelmet();
      const bool alreadyKicked =
          std::any_of(kicked.begin(), kicked.end(), [&](const engine::Ref<engine::Entity>& e) { return e == &other; });
      if (!alreadyKicked) {
        kicked.emplace_back(&other);
        if (audioSource) audioSource->PlayOneShot(kickClip);
      }
    } else if (!contact::TagContains(tag, "Player")) {
      rollDirectionX = -rollDirectionX;
    }
    return;
  }
  if (contact::TagContains(tag, "Player") || tag == "Enemy/Robot") {
    // A player coming down on its upper corner stomps it (the player's own
    // check kicks it the way the player faces); that is no side kick.
    if (contact::TagContains(tag, "Player") && contact::LandedOnTop(collision, false)) return;
    // Side kick: away from whoever touched it.
    rollDirectionX = n == Vec2{-1, 0} ? -1.0f : 1.0f;
    ++stateVersion;
    if (m_Animator) m_Animator->SetTrigger("isShrinking");
    Roll();
  }
}

engine::Co ParachuteGhost::ShrinkingCo(unsigned version) {
  // A zero wait would resume in this same frame; the tag changes on the next one.
  co_await engine::NextFrame{};
  if (version == stateVersion) SetTagAndLayer("Enemy/Shrinking", "Enemy");
}

engine::Co ParachuteGhost::RollingCo(unsigned version) {
  co_await engine::WaitForSecondsRealtime{ROLL_ARM_DELAY};
  if (version == stateVersion) SetTagAndLayer("Enemy/Rolling", "3rd Part Enemy");
}

void ParachuteGhost::SetTagAndLayer(const char* tag, const char* layer) {
  entity().SetTag(tag);
  const int index = engine::LayerMask::NameToLayer(layer);
  if (index >= 0)
    entity().SetLayer(index);
  else
    engine::Log::Warningf("ParachuteGhost on '{}': physics layer '{}' is not defined", entity().path(), layer);
}

}  // namespace game
