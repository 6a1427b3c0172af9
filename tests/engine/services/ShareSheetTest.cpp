/*
 * Shares text on the desktop, through the clipboard if SDL video is running and the log if not,
 * and checks the short notice that Tick counts down.
 */
#include "engine/core/Log.h"
#include "engine/services/DesktopShareSheet.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

TEST(DesktopShareSheet, WithoutVideoLogsAndSaysSoForAWhile) {
  // With video running the text would go to the clipboard and give another notice.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "another test left SDL video running";
  DesktopShareSheet share;
  LogCapture log;
  share.ShareText("I'm playing this game.\nAndroid: https://x");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Shared: I'm playing this game.\nAndroid: https://x"));
  EXPECT_EQ(share.Notice(), "Shared (see the log)");
  // Still shown after 1.9 seconds, gone after 2.1.
  share.Tick(1.9f);
  EXPECT_FALSE(share.Notice().empty());
  share.Tick(0.2f);
  EXPECT_EQ(share.Notice(), "");
}

TEST(DesktopShareSheet, CopiesToTheClipboardWhenVideoIsUp) {
  // The dummy driver needs no display; the hint must precede the initialisation.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  DesktopShareSheet share;
  share.ShareText("I have completed World 01\nwith 3 lives.\n");
  char* clip = SDL_GetClipboardText();
  std::string copied = clip ? clip : "";
  SDL_free(clip);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(copied, "I have completed World 01\nwith 3 lives.\n");
  EXPECT_EQ(share.Notice(), "Copied to clipboard");
  share.Tick(DesktopShareSheet::NOTICE_SECONDS);
  EXPECT_EQ(share.Notice(), "");
}
