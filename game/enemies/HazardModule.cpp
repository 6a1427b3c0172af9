/*
 * Registers the hazard components under strings equal to their class names. Fireball and
 * LavaBubble derive from PlatformExpiring, which is not registered itself; each hands that base
 * its own delay.
 */
#include "game/enemies/HazardModule.h"

#include "engine/core/ComponentRegistry.h"
#include "game/enemies/Fire.h"
#include "game/enemies/Fireball.h"
#include "game/enemies/Firebar.h"
#include "game/enemies/LavaBubble.h"
#include "game/enemies/PatrolVertical.h"
#include "game/enemies/SmallFireball.h"

namespace game {

void RegisterHazardComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Firebar>("Firebar");
  registry.Register<Fire>("Fire");
  registry.Register<Fireball>("Fireball");
  registry.Register<SmallFireball>("SmallFireball");
  registry.Register<LavaBubble>("LavaBubble");
  registry.Register<PatrolVertical>("PatrolVertical");
}

}  // namespace game
