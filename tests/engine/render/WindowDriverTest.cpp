// The real-time loop with SDL's dummy video driver.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/WindowDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

TEST(WindowDriverTest, RunsFramesUntilTheGameQuitsOrTheWindowCloses) {
  Log::SetConsoleEnabled(false);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  std::string err;
  auto r = Renderer::CreateWindowed({"test", 320, 180, false, false}, err);
  ASSERT_TRUE(r) << err;
  {
    Runtime rt;
    AddRenderSystem(rt.scene(), r.get());
    int frames = 0;
    EXPECT_EQ(RunWindow(rt, *r, [&] {
                if (++frames == 3) rt.Quit();
              }),
              0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Time::frameCount, 3);
    // Nothing moves: the first picture stays on screen.
    EXPECT_EQ(r->framesPresented(), 1);
  }
  {
    Runtime rt;
    int frames = 0;
    RunWindow(rt, *r, [&] {
      if (++frames == 2) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    });
    EXPECT_EQ(frames, 2);
  }
  r.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Log::SetConsoleEnabled(true);
}

TEST(WindowDriverTest, AStillScreenIsDrawnOnlyWhenItChangesOrTheWindowNeedsIt) {
  Log::SetConsoleEnabled(false);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  std::string err;
  auto r = Renderer::CreateWindowed({"test", 320, 180, false, false}, err);
  ASSERT_TRUE(r) << err;
  {
    Runtime rt;
    AddRenderSystem(rt.scene(), r.get());
    Camera& camera = rt.scene().CreateEntity("Main Camera").AddComponent<Camera>();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
    int frames = 0;
    std::vector<long long> presented;  // after each frame
    const Uint64 start = SDL_GetPerformanceCounter();
    RunWindow(rt, *r, [&] {
      ++frames;
      presented.push_back(r->framesPresented());
      if (frames == 3) camera.backgroundColor = {1, 0, 0, 1};  // seen in frame 4
      if (frames == 6) {
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);  // handled at the start of frame 7
      }
      if (frames == 8) rt.Quit();
    });
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    // The count is read before each frame's picture is shown.
    EXPECT_EQ(presented, (std::vector<long long>{0, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(r->framesPresented(), 3);
    // Frames that draw nothing still come at the display's pace, not as fast as possible.
    EXPECT_GT(seconds, 0.05);
  }
  r.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  Log::SetConsoleEnabled(true);
}
