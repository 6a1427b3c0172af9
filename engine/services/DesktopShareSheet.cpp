#include "engine/services/DesktopShareSheet.h"

#include "engine/core/Log.h"
#include "engine/services/BrowserPage.h"

#include <SDL.h>

namespace engine {

void DesktopShareSheet::ShareText(const std::string& text) {
  bool copied = false;
#ifdef __EMSCRIPTEN__
  // A page: the browser's share sheet, else its clipboard.
  const BrowserPage::ShareResult result = BrowserPage::ShareText(text);
  Log::Infof("Shared: {}", text);
  if (result == BrowserPage::ShareResult::SheetOpened) return;
  notice_ = result == BrowserPage::ShareResult::Copied ? "Copied to clipboard" : "Shared (see the log)";
  remaining_ = NOTICE_SECONDS;
  return;
#endif
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    copied = SDL_SetClipboardText(text.c_str()) == 0;
    if (!copied) Log::Warningf("Could not copy the shared text to the clipboard: {}", SDL_GetError());
  }
  Log::Infof("Shared: {}", text);
  // The notice must not claim a copy that did not happen.
  notice_ = copied ? "Copied to clipboard" : "Shared (see the log)";
  remaining_ = NOTICE_SECONDS;
}

void DesktopShareSheet::Tick(float unscaledDt) {
  if (notice_.empty()) return;
  remaining_ -= unscaledDt;
  if (remaining_ <= 0.0f) notice_.clear();
}

}  // namespace engine
