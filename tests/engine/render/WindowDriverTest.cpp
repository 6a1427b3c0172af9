// The real-time loop with SDL's dummy video driver.
#include <gtest/gtest.h>

#include "engine/app/WindowDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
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
    EXPECT_EQ(r->framesPresented(), 3);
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
