#include "engine/app/Systems.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneInfo.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void InstallSystems(Runtime& runtime, Renderer* renderer) {
  Scene& scene = runtime.scene();
  AddPhysicsSystem(scene);
  AddAnimationSystem(scene);
  AddAudioSystem(scene);
  AddRenderSystem(scene, renderer);
  // Each map may ask for its own letter-box aspect; 16:9 otherwise.
  // The map's background colour (Tiled's own, or its `backgroundColor`
  // property) is what the main camera clears to; a map without one keeps the
  // camera's.
  runtime.scenes().onLoaded.push_back([&scene](const std::string&) {
    const SceneInfo& info = SceneInfo::Current();
    RenderSettings::targetAspect = info.targetAspect > 0 ? info.targetAspect : 16.0f / 9.0f;
    if (Camera* cam = Camera::main(scene); cam && info.hasBackgroundColor) cam->backgroundColor = info.backgroundColor;
  });
}

}  // namespace engine
