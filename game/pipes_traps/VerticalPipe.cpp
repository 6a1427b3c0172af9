/*
 * Turns contact with the platform into a crouch entry and does the sinking. The contact callbacks
 * keep isPlayer, Update casts a ray along the catch line and on a crouch sets isMoving and
 * entered, and a derived pipe's FixedUpdate then calls SinkStep until it returns false. GiveBack
 * reverses an entry whose target scene is refused.
 */
#include "game/pipes_traps/VerticalPipe.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "game/player/PlayerMovement.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

void VerticalPipe::Awake() {
  startCatch = entity().FindChild("Start Catch");
  endCatch = entity().FindChild("End Catch");
  engine::Entity* pipe = entity().parentEntity();
  stop = pipe ? pipe->FindChild("Platform Stop") : nullptr;
  if (!startCatch || !endCatch || !stop)
    engine::Log::Warningf(
        "{} '{}': needs the children \"Start Catch\" and \"End Catch\" and a sibling \"Platform Stop\"; the pipe "
        "cannot be entered",
        TypeName(), entity().path());
}

void VerticalPipe::Start() { playerMovement = scene().FindObjectOfType<PlayerMovement>(); }

void VerticalPipe::PlayerContact(const engine::Collision& collision) {
  if (collision.entity && collision.entity->tag().find("Player") != std::string::npos) isPlayer = true;
}

void VerticalPipe::OnCollisionEnter(const engine::Collision& collision) { PlayerContact(collision); }

// Exit clears isPlayer even when another collider of the player still touches; this callback sets
// it again.
void VerticalPipe::OnCollisionStay(const engine::Collision& collision) { PlayerContact(collision); }

void VerticalPipe::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  ShowCrouchButton(false);
  isPlayer = false;
}

void VerticalPipe::Update() {
  if (!isPlayer || !startCatch || !endCatch) return;
  const Vec3 a = startCatch->transform().position(), b = endCatch->transform().position();
  const Vec2 from{a.x, a.y}, to{b.x, b.y};
  const Vec2 d{to.x - from.x, to.y - from.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Catch points in the same place give no direction, and the division below would be by zero.
  if (length <= 0) return;
  const int ignoreRaycast = engine::LayerMask::NameToLayer("Ignore Raycast");
  // Every layer except Ignore Raycast: if that were layer 2, the mask would be ~(1 << 2), all bits
  // but bit 2. An undefined layer gives -1, all bits set.
  const int queryLayers = ignoreRaycast >= 0 ? ~(1 << ignoreRaycast) : -1;
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast(scene(), from, {d.x / length, d.y / length}, length, queryLayers);
  if (!hit || !hit.collider->entity().CompareTag("Player")) {
    ShowCrouchButton(false);
    return;
  }
  if (entered) return;
  if (playerMovement && playerMovement->GetIsCrouching()) {
    isMoving = true;
    entered = true;
    // GiveBack returns the platform to this point, so it is recorded before the first SinkStep
    // moves anything.
    sinkStart = transform().position();
    if (audioSource) audioSource->PlayOneShot(pipeDownClip);
    playerMovement->AutomaticCrouch();
    ShowCrouchButton(false);
  } else {
    ShowCrouchButton(true);
  }
}

bool VerticalPipe::SinkStep() {
  if (!stop) return false;
  engine::Transform& t = transform();
  const Vec3 p = t.position();
  // Tested before the move, so the last step may end slightly below the stop: from 0.02 above it,
  // a step of -0.05 ends 0.03 below.
  if (p.y <= stop->transform().position().y) return false;
  t.SetPosition({p.x, p.y + platformVelocityY, 0});
  // The platform only sinks while the player touches it, and gravity alone
  // would leave the player a step behind a platform moved this way, breaking
  // the contact every other step: the rider goes down with it.
  if (playerMovement)
    if (auto* body = playerMovement->GetComponent<engine::Rigidbody2D>())
      body->SetPosition(body->position() + Vec2{0, platformVelocityY});
  return true;
}

void VerticalPipe::GiveBack(const std::string& nextScene) {
  engine::Log::Errorf(
      "{} '{}' in scene '{}': nextScene '{}' is not a scene of the game; the player climbs back out of the pipe",
      TypeName(), entity().path(), scene().name(), nextScene);
  // The player is lifted by the distance the platform sank, which keeps its place on top: entered
  // at y 3 and now at y 1, the rise is 2. It must be computed before the platform is moved back.
  const float rise = sinkStart.y - transform().position().y;
  transform().SetPosition(sinkStart);
  if (playerMovement) {
    if (auto* body = playerMovement->GetComponent<engine::Rigidbody2D>())
      body->SetPosition(body->position() + Vec2{0, rise});
    playerMovement->UnfreezeInput();
  }
  isMoving = false;
  entered = false;
}

void VerticalPipe::ShowCrouchButton(bool show) {
  if (!playerMovement || !playerMovement->crouchButton) return;
  // Hiding works by scaling the button to zero.
  const float s = show ? 1.0f : 0.0f;
  playerMovement->crouchButton->transform().SetLocalScale({s, s, s});
}

}  // namespace game
