/*
 * Drops the bricks under the "Brick" child when a stay contact reports the player; switching the
 * detector off doubles as the record that the trap has fired.
 */
#include "game/pipes_traps/BrickFallingTrap.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/blocks/BrickBlock.h"

namespace game {

void BrickFallingTrap::Awake() {
  detector = entity().FindChild("Detector");
  brick = entity().FindChild("Brick");
  if (!detector || !brick)
    engine::Log::Warningf("BrickFallingTrap '{}': needs the children \"Detector\" and \"Brick\"", entity().path());
}

void BrickFallingTrap::OnTriggerStay(engine::Collider& other) {
  if (!detector || !detector->activeSelf()) return;  // fired already
  const std::string& tag = other.entity().tag();
  // The arming contact clears the flag and falls through to the player test, so a tag with only
  // "Platform" in it arms the trap without firing it.
  if (platformTrigger) {
    if (tag.find("Platform") == std::string::npos) return;
    platformTrigger = false;
  }
  if (tag.find("Player") == std::string::npos) return;
  detector->SetActive(false);
  if (!brick) return;
  for (BrickBlock* block : brick->GetComponentsInChildren<BrickBlock>())
    if (&block->entity() != &entity()) block->Fall();
}

}  // namespace game
