// The desktop advert cards end to end: the real game binary, headless, with
// the menu's and the pause panel's video buttons pressed by scripted clicks.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

struct Line {
  long long frame;
  std::string level, message;
};

// The run's log lines (from the trace) that come from the advert controller
// or from the card, in order.
std::vector<Line> AdvertLines(const test::GameRun& r) {
  std::vector<Line> out;
  for (auto& e : r.Events("log")) {
    std::string m = e["message"];
    if (m.find("RewardBasedVideo") != std::string::npos || m.find("video") != std::string::npos ||
        m.find("Reward the player") != std::string::npos || m.find("advert card") != std::string::npos)
      out.push_back({e.value("frame", -1LL), e["level"], m});
  }
  return out;
}

std::vector<std::string> Messages(const std::vector<Line>& lines) {
  std::vector<std::string> out;
  for (auto& l : lines) out.push_back(l.message);
  return out;
}

test::GameRun Play(const std::vector<std::string>& extra, const std::string& input) {
  std::string dir = test::TempDir("underfoot-adverts");
  std::string trace = dir + "/trace.jsonl";
  test::WriteFile(dir + "/input.txt", input);
  std::vector<std::string> args = {"--headless", "--prefs", dir + "/prefs.sqlite3", "--trace", trace,
                                   "--input", dir + "/input.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  test::GameRun r = test::RunGame(args, trace);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

TEST(AdvertRunTest, MenuVideoButtonsPlayCardsThatFinishOrSkip) {
  // 60 frames a second: the video card's countdown (5 s) ends near frame 310.
  test::GameRun r = Play({"--scene", "Main Menu", "--frames", "420"},
                         "10 click Watch Video Button\n"
                         "40 click Advert Card/Close\n"    // too early: nothing
                         "330 click Advert Card/Close\n"   // finished
                         "340 click Sponsored Video Button\n"
                         "350 click Advert Card/Skip\n");  // skipped
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<Line> lines = AdvertLines(r);
  EXPECT_EQ(Messages(lines), (std::vector<std::string>{
                                 "HandleRewardBasedVideoLoaded event received",
                                 "HandleRewardBasedVideoOpened event received",
                                 "HandleRewardBasedVideoStarted event received",
                                 "input script line 2: the advert card offers no close button yet",
                                 "input script line 3: the click on 'Advert Card/Close' closed the advert card",
                                 "HandleRewardBasedVideoClosed event received",
                                 "HandleRewardBasedVideoLoaded event received",
                                 "input script line 5: the click on 'Advert Card/Skip' skipped the advert card",
                                 "The player skipped the video - DO NOT REWARD!",
                             }));
  for (auto& l : lines)
    EXPECT_EQ(l.level, l.message.rfind("The player", 0) == 0 ? "warning" : "info") << l.message;

  // Each card suspends the game while it is up.
  std::vector<bool> cards;
  for (auto& e : r.Events("card")) cards.push_back(e["open"]);
  EXPECT_EQ(cards, (std::vector<bool>{true, false, true, false}));
}

TEST(AdvertRunTest, PauseWatchButtonShowsTheVideoOverThePausedLevel) {
  test::GameRun r = Play({"--scene", "World 01", "--frames", "200"},
                         "30 click WorldManager/Canvas/Pause Button\n"
                         "40 click WorldManager/Canvas/Pause Panel/Watch Video Button\n"
                         "60 click Advert Card/Skip\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> messages = Messages(AdvertLines(r));
  auto has = [&](const std::string& m) { return std::find(messages.begin(), messages.end(), m) != messages.end(); };
  EXPECT_TRUE(has("HandleRewardBasedVideoOpened event received")) << r.output;
  EXPECT_TRUE(has("HandleRewardBasedVideoClosed event received")) << r.output;
  // The level stays paused under the card and after it.
  ASSERT_FALSE(r.Steps().empty());
  EXPECT_EQ(r.Events("paused").size(), 1u);
  EXPECT_TRUE(r.Events("resumed").empty());
}

}  // namespace

TEST(AdvertRunTest, TheFrequencyCapKeepsCardsAwayFromARunOfRestarts) {
  // The player walks into the pit again and again; each restart asks for an
  // interstitial, as the level manager does after every delayed scene load.
  const std::string pit = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/pit.tmx";
  struct Case {
    const char* what;
    json config;             // the user's override of the shipped settings
    long long secondSubmit;  // the restart panel comes later after a card
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"shipped settings: none in the first minute",
       json::object(),
       871,
       {"held back: 8 s since the game started, none before 60 s",
        "held back: 15 s since the game started, none before 60 s"}},
      {"no start wait: the first shows, the next waits 180 s from its close",
       {{"ads", {{"interstitialStartSeconds", 0}}}},
       991,
       {"card open", "card closed", "held back: 7 s since the last advert card, the least is 180 s"}},
  };
  for (const Case& c : cases) {
    test::ScopedUserConfig config(c.config);
    test::GameRun r = Play({"--scene-file", pit, "--frames", "1100"},
                           "0 axis Horizontal 1\n470 hold Submit\n472 release Submit\n" +
                               std::to_string(c.secondSubmit) + " hold Submit\n" +
                               std::to_string(c.secondSubmit + 2) + " release Submit\n");
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.output;
    EXPECT_EQ(r.SceneNames(), (std::vector<std::string>{"World 09", "World 09", "World 09"})) << c.what;
    std::vector<std::string> seen;
    for (auto& e : r.trace) {
      if (e.value("event", "") == "card") seen.push_back(e["open"].get<bool>() ? "card open" : "card closed");
      if (e.value("event", "") != "log") continue;
      const std::string m = e["message"];
      if (m.rfind("interstitial ", 0) == 0) seen.push_back(m.substr(std::string("interstitial ").size()));
    }
    EXPECT_EQ(seen, c.expected) << c.what;
  }
}
