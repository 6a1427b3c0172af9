/*
 * Enters the four boss-level components in the shared component registry, each under a string
 * equal to its class name. The strings are separate literals, so renaming a class does not change
 * the name it is registered under.
 */
#include "game/boss/BossModule.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/ComponentRegistry.h"
#include "game/boss/Boss.h"
#include "game/boss/BossMovement.h"
#include "game/boss/PieceBridge.h"
#include "game/boss/SwordBridge.h"

namespace game {

void RegisterBossComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<BossMovement>("BossMovement");
  registry.Register<Boss>("Boss");
  registry.Register<SwordBridge>("SwordBridge");
  registry.Register<PieceBridge>("PieceBridge");
}

}  // namespace game
