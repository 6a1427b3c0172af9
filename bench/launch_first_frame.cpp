// From nothing to the first presented frame of an empty scene: SDL start-up,
// window (or, where no display exists, offscreen) renderer, one frame.
// Target: under 300 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  // One failed window creation clears this for good, so the label and the printed line then say
  // offscreen for the whole run.
  bool windowed = true;
  double totalMs = 0;
  long runs = 0;
  for (auto _ : state) {
    Uint64 t0 = SDL_GetPerformanceCounter();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      state.SkipWithError(SDL_GetError());
      return;
    }
    std::string err;
    std::unique_ptr<Renderer> r = Renderer::CreateWindowed({}, err);
    if (!r) {
      windowed = false;
      r = Renderer::CreateOffscreen(err);
    }
    if (!r) {
      state.SkipWithError(err.c_str());
      SDL_Quit();
      return;
    }
    {
      // The runtime lives in its own block because its render system is given the bare renderer
      // pointer: it must be gone before r is reset. Its destruction still falls inside the
      // measured time.
      Runtime runtime;
      AddRenderSystem(runtime.scene(), r.get());
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      runtime.Frame(1.0f / 60);
      r->Present();
    }
    Uint64 t1 = SDL_GetPerformanceCounter();
    totalMs += (t1 - t0) * 1000.0 / SDL_GetPerformanceFrequency();
    ++runs;
    state.PauseTiming();
    // The renderer has to go before SDL shuts down, and shutting down fully makes the next
    // iteration start from nothing again.
    r.reset();
    SDL_Quit();
    state.ResumeTiming();
  }
  state.SetLabel(windowed ? "window" : "offscreen");
  if (runs) std::printf("launch to first presented frame: %.1f ms (%s, mean of %ld)\n", totalMs / runs,
                        windowed ? "window" : "offscreen", runs);
}

}  // namespace

// The count is fixed at 10, so the printed mean covers ten launches.
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
