/*
 * Ends the level in two stages: the trigger at the mouth sets reachedPortal and starts the
 * player's automatic walk, then a collision with the pipe asks the level manager for the
 * hand-over. A collision before the trigger has fired does nothing, so merely bumping into the
 * pipe does not end the level.
 */
#include "game/pipes_traps/FinishSidePipe.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/level/LevelExit.h"
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"

namespace game {

void FinishSidePipe::Start() { t_WorldManager = scene().FindObjectOfType<WorldManager>(); }

void FinishSidePipe::OnTriggerEnter(engine::Collider& other) {
  engine::Entity& who = other.entity();
  if (reachedPortal || who.tag().find("Player") == std::string::npos) return;
  if (t_WorldManager && t_WorldManager->respawning()) return;  // a dying player enters nothing
  reachedPortal = true;
  if (audioSource) audioSource->PlayOneShot(pipeSideClip);
  // The flag is set before this lookup, so a player entity without PlayerMovement still counts as
  // having reached the mouth.
  if (PlayerMovement* movement = who.GetComponent<PlayerMovement>()) movement->AutomaticWalk(movement->pipeWalkSpeedX);
}

void FinishSidePipe::OnCollisionEnter(const engine::Collision& collision) {
  if (!reachedPortal || !collision.entity || collision.entity->tag().find("Player") == std::string::npos) return;
  // Every contact would hand over again: once per scene load is enough.
  if (!t_WorldManager || !t_WorldManager->BeginHandOver(nextScene, LevelExitOption(completedWorld), *this)) return;
  LeaveLevel(*t_WorldManager, nextScene, completedWorld, t_WorldManager->worldCompleteClip.length());
}

}  // namespace game
