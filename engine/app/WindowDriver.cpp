#include "engine/app/WindowDriver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/app/WindowSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Suspension.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

#include "engine/input/InputCapture.h"
#include "engine/input/InputSystem.h"
#include "engine/services/DesktopAdProvider.h"
#include "engine/services/BrowserPage.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// While the desktop advert card covers the screen, a click, a touch, or a
// confirm key / pad button closes it; those events go no further, so closing
// the card does not also pause the level or press a button under it. A video
// card takes only its own buttons: "skip" (or Escape, or the pad's back or B
// button) at any time, "close" (or Enter, or the pad's A button) once its
// countdown is over.
bool CardTakesEvent(const SDL_Event& e, SDL_Keycode& swallowedKey, const Renderer& renderer) {
  DesktopAdProvider* ads = Services::DesktopAds();
  if (e.type == SDL_KEYUP && swallowedKey != SDLK_UNKNOWN && e.key.keysym.sym == swallowedKey) {
    swallowedKey = SDLK_UNKNOWN;
    return true;
  }
  if (!ads || !ads->CardShowing()) return false;
  const bool video = ads->CardIsVideo();
  auto pressAt = [&](float x, float y) {
    if (!video) return ads->CloseCard();
    CardButtons buttons = CardButtonRects(renderer.Viewport());
    SDL_FPoint p{x, y};
    if (SDL_PointInFRect(&p, &buttons.skip)) ads->SkipCard();
    else if (SDL_PointInFRect(&p, &buttons.close)) ads->CloseCard();
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      // Window coordinates to output pixels (they differ on high-density screens).
      int ww = 1, wh = 1;
      if (renderer.window()) SDL_GetWindowSize(renderer.window(), &ww, &wh);
      SDL_Point out = renderer.outputSize();
      pressAt(e.button.x * static_cast<float>(out.x) / std::max(1, ww), e.button.y * static_cast<float>(out.y) / std::max(1, wh));
      return true;
    }
    case SDL_FINGERDOWN: {
      SDL_Point out = renderer.outputSize();
      pressAt(e.tfinger.x * out.x, e.tfinger.y * out.y);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (!video) ads->CloseCard();
      else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
        ads->SkipCard();
      else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A || e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
        ads->CloseCard();
      return true;
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
          ads->SkipCard();
          swallowedKey = e.key.keysym.sym;
          return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_p:
          if (!video || e.key.keysym.sym != SDLK_p) ads->CloseCard();
          swallowedKey = e.key.keysym.sym;
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

// Rests until the next frame's time (`until`): one sleep for the rest of the
// frame. A still screen so looks at the event queue (a round trip to the X
// server) once a frame, at the top of the next, and an event is answered by
// the next frame, as in a running level.
// Not SDL_WaitEventTimeout: under X11, an event that comes while it waits (the
// close button's among them) makes SDL post a wake-up message to the window
// through a second connection to the X server, and the server may handle that
// message after the window's destruction on the first one, which then ends the
// program with "BadWindow (X_SendEvent)".
void RestUntil(Uint64 until, double ticksPerSecond) {
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= until) return;
  const double leftMs = static_cast<double>(until - now) * 1000.0 / ticksPerSecond;
  if (leftMs >= 1.0) SDL_Delay(static_cast<Uint32>(leftMs));
}

}  // namespace

namespace {

// The loop's state and one turn of it: measure the frame time, poll events,
// run a frame, show it. The desktop calls Turn in a loop of its own; in a
// browser page the browser calls it once per display frame.
struct WindowLoop {
  Runtime& runtime;
  Renderer& renderer;
  std::function<void()> perFrame;
  std::function<void(LookAway)> lookAway;
  double fixedFrameTime = 0;
  double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 frameTicks = 0;
  RenderSystem* rs = nullptr;
  Uint64 last = 0;
  bool running = true;
  int redrawFrames = 0;  // frames still to draw whatever the screen shows
  SDL_Keycode swallowedKey = SDLK_UNKNOWN;  // the key-up that belongs to a key that closed the card
  WindowSettings windowSettings;
  bool firstShown = false;
  int timesHidden = 0;

  WindowLoop(Runtime& rt, Renderer& r, std::function<void()> pf, std::function<void(LookAway)> la, double fixed)
      : runtime(rt), renderer(r), perFrame(std::move(pf)), lookAway(std::move(la)), fixedFrameTime(fixed) {
    // A still screen is not drawn again: the loop then waits for the next event
    // or the next frame's time instead of for the display.
    double frameSeconds = 1.0 / 60.0;
    SDL_DisplayMode mode;
    if (renderer.window() && SDL_GetWindowDisplayMode(renderer.window(), &mode) == 0 && mode.refresh_rate > 0)
      frameSeconds = 1.0 / mode.refresh_rate;
    frameTicks = static_cast<Uint64>(frameSeconds * ticksPerSecond);
    // The render system belongs to the scene, which outlives every scene load.
    rs = runtime.scene().GetSystem<RenderSystem>();
    if (rs) rs->SetSkipUnchanged(true);
    last = SDL_GetPerformanceCounter();
    // Full screen, size and place are stored when they change (at most once a
    // frame, however many events a drag sends), so the next start opens so.
    windowSettings = WindowSettings::Load();
  }

  bool Going() const { return running && !runtime.quitRequested(); }

  /// One frame. `waitWhenStill`: rest until the next event or frame when the
  /// picture did not change (the desktop; a page is called by the browser).
  void Turn(bool waitWhenStill) {
    bool windowChanged = false;
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>((now - last) / ticksPerSecond);
    if (fixedFrameTime > 0) {
      if (waitWhenStill) {
        // Sleep out the rest of the frame (a frame that took longer is not made
        // up). The system's sleep is precise to well under a millisecond and
        // the frame's time is fixed anyway, so nothing spins on the clock (that
        // took a millisecond or two of every frame, the most a still screen cost).
        const double left = fixedFrameTime - (now - last) / ticksPerSecond;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        now = SDL_GetPerformanceCounter();
      }
      dt = static_cast<float>(fixedFrameTime);
    }
    last = now;

#ifdef __EMSCRIPTEN__
    // A page hidden since the last frame (another tab, the phone's home
    // screen) is a game sent to the background. The browser runs no frame
    // while it is hidden, so this first frame back is the one that pauses.
    if (const int hidden = BrowserPage::TimesHidden(); hidden != timesHidden) {
      timesHidden = hidden;
      if (lookAway) lookAway(LookAway::Background);
    }
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) {
        running = false;
        continue;
      }
      // Exposed, resized, restored: what was on screen may be gone. The first
      // frame after a resize may still go to the old drawable (a stale picture
      // shifted in the window), so a resize draws a few frames afresh. Any
      // other event may change the picture: it is looked at in the next frame.
      if (e.type == SDL_WINDOWEVENT)
        redrawFrames = std::max(redrawFrames, e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ? 3 : 1);
      else if (rs)
        rs->LookNow();
      if (auto kind = LookAwayFrom(e); kind && lookAway) lookAway(*kind);
      if (e.type == SDL_WINDOWEVENT &&
          (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
           e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED))
        windowChanged = true;
      // A screen waiting for "press a key" takes the press before the
      // window's own keys (so it can refuse F11 with its reason) and keeps
      // it from the user interface.
      const bool captured = InputCapture::Offer(e);
      if (!captured && renderer.HandleEvent(e)) {
        windowChanged = true;  // the full-screen keys
        if (rs) rs->Redraw();
        continue;
      }
      if (!captured && CardTakesEvent(e, swallowedKey, renderer)) continue;
      // The sources follow every key and pad under a card, so the game reads
      // them as they are when it closes; the user interface gets nothing.
      InputSystem::Get().HandleSdlEvent(e);
      if (Suspension::Active() || captured) continue;
      // The UI system lives in the scene, which a load may replace between frames.
      if (auto* ui = runtime.scene().GetSystem<UiSystem>()) ui->HandleEvent(e);
    }
    if (windowChanged) {
      WindowSettings current = WindowSettings::FromWindow(renderer.window(), windowSettings);
      if (!(current == windowSettings)) current.Save();
      windowSettings = current;
    }
    if (!running) return;

    if (redrawFrames > 0 && rs) {
      rs->Redraw();
      --redrawFrames;
    }
    runtime.Frame(dt);
    if (perFrame) perFrame();
    if (!rs || rs->drewFrame()) {
      renderer.Present();
      if (!firstShown) {
        firstShown = true;
        BrowserPage::FirstFrameShown();
      }
      return;
    }
    if (!waitWhenStill) return;
    // Nothing changed on screen: rest until the next frame is due.
    RestUntil(now + frameTicks, ticksPerSecond);
  }

  ~WindowLoop() {
    // Once more as the window closes: a frame that came after the last move
    // event (the window manager's borders) still counts.
    if (WindowSettings last = WindowSettings::FromWindow(renderer.window(), windowSettings); !(last == windowSettings))
      last.Save();
    if (rs) rs->SetSkipUnchanged(false);
  }
};

}  // namespace

int RunWindow(Runtime& runtime, Renderer& renderer, std::function<void()> perFrame,
              std::function<void(LookAway)> lookAway, double fixedFrameTime) {
#ifdef __EMSCRIPTEN__
  // The browser owns the loop: it calls a turn once per display frame
  // (requestAnimationFrame), and this call never returns to its caller, whose
  // objects stay alive for as long as the page is open.
  static WindowLoop* loop = nullptr;
  loop = new WindowLoop(runtime, renderer, std::move(perFrame), std::move(lookAway), fixedFrameTime);
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto* l = static_cast<WindowLoop*>(arg);
        if (l->Going()) l->Turn(false);
        else emscripten_cancel_main_loop();
      },
      loop, 0, 1);
  return 0;
#else
  WindowLoop loop(runtime, renderer, std::move(perFrame), std::move(lookAway), fixedFrameTime);
  while (loop.Going()) loop.Turn(true);
  return 0;
#endif
}

}  // namespace engine
