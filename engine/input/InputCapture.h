#pragma once
// InputCapture: takes the next key or pad button the player presses, for a
// screen that asks "press a key" (the controls panel). While it waits, key
// and pad presses go to the input sources as always but not to the user
// interface, so the key chosen does not also move the selection or click.
// Escape cancels the wait (it is taken, and its release, but not offered as
// the press). The window driver offers every event here before it looks for
// its own keys (F11, Alt+Enter), so a waiting screen gets those too and can
// refuse them with its reason.
#include <SDL.h>

#include <optional>

namespace engine {

class InputCapture {
 public:
  struct Pressed {
    bool pad = false;
    SDL_Keycode key = SDLK_UNKNOWN;
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
  };

  /// Waits for the next press (forgets one taken but not yet collected).
  static void Begin();
  /// Stops waiting and forgets what was taken.
  static void Cancel();
  static bool waiting();
  /// Offers an event: true when the capture takes it (a key or pad button
  /// press while waiting, or its release afterwards), so the user interface
  /// must not see it.
  static bool Offer(const SDL_Event& e);
  /// The press taken since Begin, once; waiting ends with it.
  static std::optional<Pressed> Take();
  /// True once after Escape ended the wait.
  static bool TakeCancelled();
};

}  // namespace engine
