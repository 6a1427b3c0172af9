/*
 * Hands component registration on to the physics, render, animation and audio modules, one call
 * each, in that order.
 */
#include "engine/app/EngineModule.h"

#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAnimationComponents();
  RegisterAudioComponents();
}

}  // namespace engine
