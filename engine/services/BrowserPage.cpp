/*
 * Passes questions about the web page from C++ to JavaScript and brings the answers back as plain
 * integers or one heap string. Outside Emscripten the same functions are stubs that answer empty,
 * zero or Failed, and ViewportSize leaves its arguments untouched.
 */
#include "engine/services/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// The string is allocated on the module's heap, with one byte more for the terminating zero; the
// caller must free it.
EM_JS(char*, underfoot_user_agent, (), {
  const ua = (typeof navigator !== "undefined" && navigator.userAgent) || "";
  const size = lengthBytesUTF8(ua) + 1;
  const p = _malloc(size);
  stringToUTF8(ua, p, size);
  return p;
});
// The `| 0` forces an integer: without a navigator the expression is false, and false | 0 is 0.
EM_JS(int, underfoot_touch_points, (), {
  return (typeof navigator !== "undefined" && navigator.maxTouchPoints) | 0;
});
// 2: the share sheet opened; 1: copied; 0: neither.
EM_JS(int, underfoot_share_text, (const char* text), {
  const t = UTF8ToString(text);
  if (typeof navigator !== "undefined" && navigator.share) {
    // The promise settles after this function has returned, so a dismissed sheet still counts as 2
    // and only reaches the console.
    navigator.share({ text: t }).catch((e) => console.log("share: " + e));
    return 2;
  }
  // execCommand answers at once; the asynchronous clipboard API is the fallback.
  let copied = false;
  try {
    const area = document.createElement("textarea");
    area.value = t;
    // Fixed and transparent, the text area neither shifts the layout nor shows while it is in the
    // document, where it must be for select() to work.
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    copied = document.execCommand("copy");
    document.body.removeChild(area);
  } catch (e) {
    copied = false;
  }
  if (!copied && navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(t).catch((e) => console.log("copy: " + e));
    copied = true;
  }
  return copied ? 1 : 0;
});
EM_JS(int, underfoot_viewport_width, (), { return window.innerWidth | 0; });
EM_JS(int, underfoot_viewport_height, (), { return window.innerHeight | 0; });
EM_JS(int, underfoot_times_hidden, (), { return Module.underfootTimesHidden | 0; });
EM_JS(void, underfoot_first_frame, (), {
  if (Module.underfootFirstFrame) Module.underfootFirstFrame();
});
#endif

namespace engine::BrowserPage {

#ifdef __EMSCRIPTEN__
std::string UserAgent() {
  char* p = underfoot_user_agent();
  // Copied before the free below, which accepts null as well.
  std::string s = p ? p : "";
  std::free(p);
  return s;
}
int TouchPoints() { return underfoot_touch_points(); }
ShareResult ShareText(const std::string& text) {
  switch (underfoot_share_text(text.c_str())) {
    case 2: return ShareResult::SheetOpened;
    case 1: return ShareResult::Copied;
    default: return ShareResult::Failed;
  }
}
void FirstFrameShown() { underfoot_first_frame(); }
int TimesHidden() { return underfoot_times_hidden(); }
void ViewportSize(int& width, int& height) {
  width = underfoot_viewport_width();
  height = underfoot_viewport_height();
}
#else
void ViewportSize(int&, int&) {}
int TimesHidden() { return 0; }
std::string UserAgent() { return {}; }
int TouchPoints() { return 0; }
ShareResult ShareText(const std::string&) { return ShareResult::Failed; }
void FirstFrameShown() {}
#endif

}  // namespace engine::BrowserPage
