#include "engine/app/WindowDriver.h"

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

#if __has_include("engine/input/InputSystem.h")
#include "engine/input/InputSystem.h"
#define UNDERFOOT_HAS_INPUT_SYSTEM 1
#endif

namespace engine {

int RunWindow(Runtime& runtime, Renderer& renderer, std::function<void()> perFrame) {
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool running = true;
  while (running && !runtime.quitRequested()) {
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>((now - last) / ticksPerSecond);
    last = now;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        running = false;
        continue;
      }
      if (renderer.HandleEvent(e)) continue;
#ifdef UNDERFOOT_HAS_INPUT_SYSTEM
      InputSystem::Get().HandleSdlEvent(e);
#endif
      // The UI system lives in the scene, which a load may replace between frames.
      if (auto* ui = runtime.scene().GetSystem<UiSystem>()) ui->HandleEvent(e);
    }
    if (!running) break;

    runtime.Frame(dt);
    if (perFrame) perFrame();
    renderer.Present();
  }
  return 0;
}

}  // namespace engine
