/*
 * Sets up a runtime's scene with its systems and keeps the letter-box aspect in step with each map
 * loaded afterwards.
 */
#include "engine/app/Systems.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneInfo.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Call it once per runtime, since each call appends another load callback. A targetAspect of 0 or
// less selects 16:9, about 1.78.
void InstallSystems(Runtime& runtime, Renderer* renderer) {
  Scene& scene = runtime.scene();
  AddPhysicsSystem(scene);
  AddAnimationSystem(scene);
  AddAudioSystem(scene);
  AddRenderSystem(scene, renderer);
  // Each map may ask for its own letter-box aspect; 16:9 otherwise.
  runtime.scenes().onLoaded.push_back([](const std::string&) {
    float aspect = SceneInfo::Current().targetAspect;
    RenderSettings::targetAspect = aspect > 0 ? aspect : 16.0f / 9.0f;
  });
}

}  // namespace engine
