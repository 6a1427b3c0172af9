// The section's name card, read from the trace ("nameCard" in a step's level
// state while the card is on screen): shown for a moment when a world section
// is entered from the menu or through a goal, never after a restart, in a
// bonus room, on the way back from one, or in a showcase scene.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/";

// One stay in a scene: its name, the frame it was entered at, and the frames
// (from entry) of its steps that showed a card, with the card's text.
struct Stay {
  std::string scene;
  long long entered = 0;
  std::vector<long long> cardFrames;
  std::string card;
};

std::vector<Stay> Stays(const GameRun& r) {
  std::vector<Stay> out;
  for (const json& j : r.trace) {
    if (j.contains("event")) {
      if (j["event"] == "scene") out.push_back({j["name"], j.value("frame", 0LL), {}, ""});
      continue;
    }
    if (out.empty() || !j.contains("level") || !j["level"].contains("nameCard")) continue;
    Stay& s = out.back();
    s.cardFrames.push_back(j["frame"].get<long long>() - s.entered);
    if (s.card.empty()) s.card = j["level"]["nameCard"];
    EXPECT_EQ(j["level"]["nameCard"], s.card) << "one text per card";
  }
  return out;
}

// A fixture script of the goals tests, timed with the advert card that
// follows the menu's play button.
GameRun Play(const std::vector<std::string>& args, const std::string& scriptFile) {
  test::ScopedUserConfig uncapped(test::UncappedAdverts());  // that card at once, not after a minute
  test::GameSession run("underfoot-namecard");
  return run.Play(args, test::ReadFile(scriptFile));
}

// The card of a section entered the way a player enters it: as play begins
// (at once, or when an advert card over the start closes after its 2 s), for
// 1.5 s at 60 frames a second (within a few frames), then gone. Steps are
// traced only while the game runs.
void ExpectCard(const Stay& s, const std::string& text) {
  SCOPED_TRACE(s.scene);
  ASSERT_FALSE(s.cardFrames.empty()) << "no name card";
  EXPECT_EQ(s.card, text);
  EXPECT_LE(s.cardFrames.front(), 2 + 120 + 2);
  EXPECT_NEAR(static_cast<double>(s.cardFrames.back() - s.cardFrames.front()), 90.0, 4.0);
}

TEST(NameCardRunTest, ASectionEnteredFromTheMenuOrThroughAGoalIsNamed) {
  GameRun r = Play({"--scene", "Main Menu", "--frames", "5200"}, FIXTURES + "goals/world01_finish.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<Stay> stays = Stays(r);
  ASSERT_EQ(stays.size(), 3u);
  EXPECT_TRUE(stays[0].cardFrames.empty()) << "the menu shows none";
  ExpectCard(stays[1], "WORLD 01");
  ExpectCard(stays[2], "WORLD 01-2");
}

TEST(NameCardRunTest, NoCardInABonusRoomOnTheWayBackAfterARestartOrInAShowcase) {
  GameRun bonus = Play({"--scene", "Main Menu", "--frames", "3900"}, FIXTURES + "goals/world01_bonus.txt");
  ASSERT_EQ(bonus.exitCode, 0) << bonus.output;
  std::vector<Stay> stays = Stays(bonus);
  ASSERT_EQ(stays.size(), 4u);
  ExpectCard(stays[1], "WORLD 01");
  EXPECT_EQ(stays[2].scene, "World 01 Bonus");
  EXPECT_TRUE(stays[2].cardFrames.empty()) << "warped into the bonus room";
  EXPECT_TRUE(stays[3].cardFrames.empty()) << "warped back";

  // Into the pit, then "Submit" on the restart panel.
  test::GameSession run("underfoot-namecard");
  GameRun restart = run.Play({"--scene-file", FIXTURES + "pit.tmx", "--frames", "640", "--no-adverts"},
                             "0 axis Horizontal 1\n470 hold Submit\n472 release Submit\n");
  ASSERT_EQ(restart.exitCode, 0) << restart.output;
  stays = Stays(restart);
  ASSERT_EQ(stays.size(), 2u);
  ExpectCard(stays[0], "WORLD 09");
  EXPECT_TRUE(stays[1].cardFrames.empty()) << "restarted";

  test::GameSession showcase("underfoot-namecard");
  GameRun goals = showcase.Play({"--scene", "Goals", "--frames", "120", "--no-adverts"}, "");
  ASSERT_EQ(goals.exitCode, 0) << goals.output;
  stays = Stays(goals);
  ASSERT_EQ(stays.size(), 1u);
  EXPECT_TRUE(stays[0].cardFrames.empty());
}

}  // namespace
