#include "engine/app/Systems.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void InstallSystems(Runtime& runtime, Renderer* renderer) {
  Scene& scene = runtime.scene();
  AddPhysicsSystem(scene);
  AddAnimationSystem(scene);
  AddAudioSystem(scene);
  AddRenderSystem(scene, renderer);
}

}  // namespace engine
