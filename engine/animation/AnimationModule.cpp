/*
 * Registers Animator under its name unless it is already there, so repeated calls change nothing.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents() {
  auto& registry = ComponentRegistry::Instance();
  if (!registry.Find("Animator")) registry.Register<Animator>("Animator");
}

}  // namespace engine
