/*
 * Ends a castle level in two stages. The trigger starts the player's automatic walk, and the
 * collision then claims the hand-over, freezes input and starts a coroutine that shows the lines
 * and leaves the level. The collision does not require the walk to have happened.
 */
#include "game/level/Tovik.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/LevelExit.h"
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

namespace {
// Message links are optional; an unset one is skipped.
void Show(const engine::EntityRef& line, bool active) {
  if (line) line->SetActive(active);
}
}  // namespace

void Tovik::Start() {
  t_WorldManager = scene().FindObjectOfType<WorldManager>();
  if (!t_WorldManager)
    engine::Log::Warningf("Tovik '{}': scene '{}' has no WorldManager; the level does not end here", entity().path(),
                          scene().name());
  Show(line1Message, false);
  Show(line2Message, false);
  Show(line3Message, false);
}

void Tovik::OnTriggerEnter(engine::Collider& other) {
  engine::Entity& who = other.entity();
  if (walkStarted || touched || who.tag().find("Player") == std::string::npos) return;
  PlayerMovement* movement = who.GetComponent<PlayerMovement>();
  if (!movement || movement->GetIsDying()) return;
  walkStarted = true;  // the player's second collider must not restart the walk
  movement->AutomaticWalk(movement->tovikWalkSpeedX);
}

void Tovik::OnCollisionEnter(const engine::Collision& collision) {
  if (touched || !collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  PlayerMovement* movement = collision.entity->GetComponent<PlayerMovement>();
  if (!movement || !t_WorldManager) return;
  if (!t_WorldManager->BeginHandOver(nextScene, LevelExitOption(completedWorld), *this)) return;
  // Set once the hand-over is accepted, so a refused touch can be tried again. It also keeps the
  // trigger from starting a walk afterwards.
  touched = true;
  movement->FreezeInput();
  t_WorldManager->PlayerCompleteCastle();
  StartCoroutine(DisplayMessageCo());
}

// The lines appear at 0, 0.75 and 1.2 seconds.
engine::Co Tovik::DisplayMessageCo() {
  Show(line1Message, true);
  co_await engine::WaitForSecondsRealtime{0.75f};
  Show(line2Message, true);
  co_await engine::WaitForSecondsRealtime{0.45f};
  Show(line3Message, true);
  // The manager is checked again because it may have gone during the waits. The clip's full length
  // counts from the third line, not from the start of the music.
  const float delay = t_WorldManager ? t_WorldManager->castleCompleteClip.length() : 0.0f;
  if (!t_WorldManager) co_return;
  LeaveLevel(*t_WorldManager, nextScene, completedWorld, delay);
}

}  // namespace game
