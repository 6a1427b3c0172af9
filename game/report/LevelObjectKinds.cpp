/*
 * Sorts a scene's entities into the kinds the level report counts, going by their tags, their
 * components and a few state fields. The tests are independent of each other and only read the
 * entity, so one object may pass several: falling bricks are both a hazard and a betrayal.
 * ObjectName builds on MapObjectOf, so a part is reported under the map object it belongs to.
 */
#include "game/report/LevelObjectKinds.h"

#include "engine/core/Entity.h"
#include "game/blocks/QuestionBlock.h"
#include "game/blocks/UsedBlock.h"
#include "game/boss/SwordBridge.h"
#include "game/enemies/PatrolVertical.h"
#include "game/enemies/PoisonousMushroom.h"
#include "game/enemies/StarmanTroll.h"
#include "game/pipes_traps/BrickFallingTrap.h"
#include "game/pipes_traps/FallsWhenStoodOn.h"
#include "game/pipes_traps/GroundSplittingTrap.h"
#include "game/pipes_traps/PlatformBreakingTrap.h"
#include "game/pipes_traps/PlatformGlidingTrap.h"
#include "game/pipes_traps/SpikeTrap.h"

namespace game {

bool IsHazard(const engine::Entity& e) {
  // The tag is searched for the word rather than compared whole, so a longer tag that contains
  // "Enemy" or "Trap" counts too.
  const std::string& tag = e.tag();
  return tag.find("Enemy") != std::string::npos || tag.find("Trap") != std::string::npos ||
         e.GetComponent<BrickFallingTrap>() != nullptr;
}

bool IsOneShot(const engine::Entity& e) {
  return e.GetComponent<PatrolVertical>() || e.GetComponent<FallsWhenStoodOn>() ||
         e.GetComponent<PlatformBreakingTrap>() || e.GetComponent<PlatformGlidingTrap>() ||
         e.GetComponent<GroundSplittingTrap>() || e.GetComponent<SwordBridge>();
}

bool IsBetrayal(const engine::Entity& e) {
  // A spike is decided here by its own flag, and the components below are not asked.
  if (const auto* spike = e.GetComponent<SpikeTrap>()) return spike->isHidden;
  return e.GetComponent<GroundSplittingTrap>() || e.GetComponent<BrickFallingTrap>() ||
         e.GetComponent<PoisonousMushroom>() || e.GetComponent<StarmanTroll>();
}

bool OneShotSetOff(const engine::Entity& e) {
  if (const auto* t = e.GetComponent<PlatformBreakingTrap>(); t && t->GetBroken()) return true;
  if (const auto* t = e.GetComponent<GroundSplittingTrap>(); t && t->GetCallOnlyOne()) return true;
  if (const auto* t = e.GetComponent<PlatformGlidingTrap>(); t && t->GetGliding()) return true;
  if (const auto* t = e.GetComponent<SwordBridge>(); t && t->gotSword) return true;
  return false;
}

bool IsHiddenBlock(const engine::Entity& e) {
  if (const auto* q = e.GetComponent<QuestionBlock>()) return q->invisibility;
  if (const auto* u = e.GetComponent<UsedBlock>()) return u->invisibility;
  return false;
}

const engine::Entity& MapObjectOf(const engine::Entity& e) {
  // For layer > pipe > platform, the platform steps up to the pipe and stops there, because the
  // pipe's parent is a root. A root has no parent and returns itself.
  const engine::Entity* at = &e;
  // A root is a layer (or a copy made at run time); its children are the map's objects.
  while (at->parentEntity() && at->parentEntity()->parentEntity()) at = at->parentEntity();
  return *at;
}

std::string ObjectName(const engine::Entity& e) {
  const engine::Entity& object = MapObjectOf(e);
  if (const engine::Entity* layer = object.parentEntity()) return layer->name() + "/" + object.name();
  return object.name();
}

}  // namespace game
