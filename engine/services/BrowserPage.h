#pragma once
// What the runtime asks of the browser a page runs in (the web build only;
// on the desktop these answer as if there were no browser).
#include <string>

namespace engine::BrowserPage {

/// navigator.userAgent and navigator.maxTouchPoints ("" and 0 on the desktop).
std::string UserAgent();
int TouchPoints();

enum class ShareResult { SheetOpened, Copied, Failed };
/// The browser's share sheet where it has one, else the text copied to the
/// clipboard. Failed on the desktop.
ShareResult ShareText(const std::string& text);

/// The size of the browser's window in CSS pixels (the desktop leaves the
/// values alone).
void ViewportSize(int& width, int& height);

/// How many times the page was hidden so far (another tab, the phone's home
/// screen); 0 on the desktop.
int TimesHidden();

/// The first picture is on the screen: the page notes the time (its tests
/// report it) and hides its loading text.
void FirstFrameShown();

}  // namespace engine::BrowserPage
