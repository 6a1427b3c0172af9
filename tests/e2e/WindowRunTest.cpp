// The game's real window on a virtual X display (Xvfb): where it opens from
// one start to the next, under a window manager that frames it and under none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/window/";

bool Have(const std::string& tools) {
  std::string cmd;
  for (std::istringstream in(tools); in;) {
    std::string tool;
    if (!(in >> tool)) break;
    cmd += (cmd.empty() ? "" : " && ") + ("command -v " + tool + " >/dev/null 2>&1");
  }
  return std::system(cmd.c_str()) == 0;
}

// Runs `script` with its arguments inside a fresh virtual display; its
// standard output, or "" when it failed.
std::string InVirtualDisplay(const std::string& script, const std::string& args, int* status) {
  // Each run looks for a free display from its own starting number (parallel suites).
  // Two runs of at most two minutes each stay inside the test time limit.
  const std::string cmd = "timeout 120 xvfb-run -a -n $((300 + $$ % 5000)) -s '-screen 0 1920x1080x24' '" + script +
                          "' " + args + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    *status = pclose(p);
  }
  return out;
}

TEST(WindowRunTest, TheNextStartOpensTheWindowExactlyWhereTheLastOneClosed) {
  if (!Have("xvfb-run xdotool xwininfo xprop openbox")) GTEST_SKIP() << "needs xvfb-run, xdotool, x11-utils and openbox";
  for (const char* mode : {"wm", "bare"}) {
    const std::string dir = test::TempDir("underfoot-window");
    int status = -1;
    const std::string out = InVirtualDisplay(FIXTURES + "window_place.sh",
                                             std::string(mode) + " '" UNDERFOOT_BINARY "' '" + dir + "/prefs.sqlite3'",
                                             &status);
    ASSERT_EQ(status, 0) << mode << "\n" << out;
    // "start N X Y" for four starts: the first was moved by hand before it closed.
    std::vector<std::string> places;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string start, n, x, y;
      if (words >> start >> n >> x >> y && start == "start") places.push_back(x + "," + y);
    }
    ASSERT_EQ(places.size(), 4u) << mode << "\n" << out;
    for (size_t i = 1; i < places.size(); ++i)
      EXPECT_EQ(places[i], places[0]) << mode << ": start " << i + 1 << " moved\n" << out;
    std::string cleanup = "rm -rf '" + dir + "'";
    (void)std::system(cleanup.c_str());
  }
}

// The window closed while the driver rests between frames of a still screen:
// that is when SDL, waiting for events, would post a wake-up message to the
// window through its second X connection, a message the server may handle
// after the window is gone ("BadWindow ... X_SendEvent", exit 1). The game's
// whole X protocol is recorded: no event may be addressed to its own window.
TEST(WindowRunTest, ClosingTheWindowWhileTheDriverRestsSendsItNoEvent) {
  if (!Have("xvfb-run xdotool xprop openbox wmctrl xtrace"))
    GTEST_SKIP() << "needs xvfb-run, xdotool, x11-utils, openbox, wmctrl and xtrace";
  const std::string dir = test::TempDir("underfoot-close");
  const std::string xlog = dir + "/x11.log", output = dir + "/output.txt";
  int status = -1;
  // -ac: the game reaches the server through xtrace, which passes no credentials.
  const std::string cmd = "timeout 180 xvfb-run -a -n $((400 + $$ % 5000)) -s '-ac -screen 0 1280x720x24' '" + FIXTURES +
                          "close_while_resting.sh' '" UNDERFOOT_BINARY "' '" + dir + "/prefs.sqlite3' '" + dir +
                          "/trace.jsonl' '" + xlog + "' '" + output + "' 2>'" + dir + "/progress.txt'";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    status = pclose(p);
  }
  ASSERT_EQ(status, 0) << out << test::ReadFile(dir + "/progress.txt") << test::ReadFile(output);
  unsigned long window = 0;
  int exitCode = -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("window ", 0) == 0) window = std::stoul(line.substr(7));
    if (line.rfind("exit ", 0) == 0) exitCode = std::stoi(line.substr(5));
  }
  ASSERT_NE(window, 0u) << out;
  const std::string gameOutput = test::ReadFile(output);
  EXPECT_EQ(exitCode, 0) << gameOutput;
  EXPECT_EQ(gameOutput.find("X Error"), std::string::npos) << gameOutput;

  char destination[64];
  std::snprintf(destination, sizeof destination, "destination=0x%08lx", window);
  int sendEvents = 0;
  std::istringstream protocol(test::ReadFile(xlog));
  for (std::string line; std::getline(protocol, line);) {
    if (line.find("Request(25): SendEvent") == std::string::npos) continue;
    ++sendEvents;  // to the root window: the window manager's messages
    EXPECT_EQ(line.find(destination), std::string::npos) << "an event sent to the game's own window:\n" << line;
  }
  EXPECT_GT(sendEvents, 0) << "the recorded protocol shows the game's requests";
  std::string cleanup = "rm -rf '" + dir + "'";
  (void)std::system(cleanup.c_str());
}

}  // namespace
