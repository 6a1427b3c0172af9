/*
 * Shares text by copying and logging it, then keeps a notice whose wording depends on whether the
 * copy worked. Tick counts the notice down and clears it.
 */
#include "engine/services/DesktopShareSheet.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

void DesktopShareSheet::ShareText(const std::string& text) {
  bool copied = false;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    copied = SDL_SetClipboardText(text.c_str()) == 0;
    if (!copied) Log::Warningf("Could not copy the shared text to the clipboard: {}", SDL_GetError());
  }
  Log::Infof("Shared: {}", text);
  // The notice must not claim a copy that did not happen.
  notice_ = copied ? "Copied to clipboard" : "Shared (see the log)";
  // Sharing again replaces the notice and restarts its full time.
  remaining_ = NOTICE_SECONDS;
}

void DesktopShareSheet::Tick(float unscaledDt) {
  if (notice_.empty()) return;
  remaining_ -= unscaledDt;
  if (remaining_ <= 0.0f) notice_.clear();
}

}  // namespace engine
