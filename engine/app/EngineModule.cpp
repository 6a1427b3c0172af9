#include "engine/app/EngineModule.h"

#if __has_include("engine/audio/AudioModule.h")
#include "engine/animation/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#define UNDERFOOT_ALL_MODULES 1
#endif

namespace engine {

void RegisterEngineComponents() {
#ifdef UNDERFOOT_ALL_MODULES
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterAnimationComponents();
  RegisterAudioComponents();
#endif
}

}  // namespace engine
