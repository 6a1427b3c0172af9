// World 04 end to end: its two warp pipes lead into their bonus rooms and back
// to the checkpoint before each pipe, and the castle's recorded run rides both
// lift shafts and drops the boss with the sword bridge before Tovik ends the
// world.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string RUNS = std::string(UNDERFOOT_DATA_DIR) + "/runs/";

/// The first step the player takes in `scene` at or after `fromFrame`.
json FirstPlayerStep(const GameRun& r, const std::string& scene, long long fromFrame = 0) {
  for (const json& s : r.Steps())
    if (s["scene"] == scene && s["frame"].get<long long>() >= fromFrame && s.contains("player")) return s;
  return json();
}

// From the checkpoint before each bonus pipe (checkpoint 2, 8 and 9 tiles
// before it): walk on, jump onto the pipe, stop and crouch. The room's own run
// then leads out of its exit pipe, and the section opens again at that
// checkpoint, not at its start.
TEST(World04RunTest, EachBonusPipeLeadsIntoItsRoomAndItsExitBackToTheCheckpointBeforeIt) {
  struct Case {
    std::string section, keys, bonus, bonusRun, toPipe;
    int checkpoint;
    float checkpointX;
  };
  const Case cases[] = {
      {"World 04", "World04", "World 04 Bonus", "world04_bonus.input",
       "0 axis Horizontal 1\n70 hold Jump\n82 axis Horizontal 0\n92 release Jump\n140 hold Crouch\n", 2, 301.0f},
      {"World 04-2", "World04-2", "World 04 Bonus 2", "world04_bonus2.input",
       "0 axis Horizontal 1\n80 hold Jump\n92 axis Horizontal 0\n102 release Jump\n150 hold Crouch\n", 2, 296.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    test::GameSession session("underfoot-w04");
    const std::string& toPipe = c.toPipe;
    engine::PreferenceStore::Open(session.prefs)->SetInt(c.keys + "SpawnPointIdx", c.checkpoint);
    const std::vector<std::string> start = {"--no-adverts", "--scene", c.section, "--frames", "1800"};

    // Where the room opens after the crouch, and where it opens on its own.
    GameRun down = session.Play(start, toPipe);
    ASSERT_EQ(down.exitCode, 0) << down.output;
    const json inRoom = FirstPlayerStep(down, c.bonus);
    ASSERT_FALSE(inRoom.is_null()) << "the pipe did not lead into " << c.bonus;
    test::GameSession alone("underfoot-w04");
    GameRun own = alone.Play({"--no-adverts", "--scene", c.bonus, "--frames", "5"}, "");
    const json ownFirst = FirstPlayerStep(own, c.bonus);
    ASSERT_FALSE(ownFirst.is_null());
    const long long offset = inRoom["frame"].get<long long>() - ownFirst["frame"].get<long long>();

    test::GameSession trip("underfoot-w04");
    engine::PreferenceStore::Open(trip.prefs)->SetInt(c.keys + "SpawnPointIdx", c.checkpoint);
    GameRun r = trip.Play(start, toPipe + std::to_string(offset) + " release Crouch\n" +
                                     test::ShiftedScript(test::ReadFile(RUNS + c.bonusRun), offset));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_EQ(r.SceneNames(), (std::vector<std::string>{c.section, c.bonus, c.section}));
    auto scenes = r.Events("scene");
    const json back = FirstPlayerStep(r, c.section, scenes[2]["frame"]);
    ASSERT_FALSE(back.is_null());
    EXPECT_NEAR(back["player"]["x"].get<float>(), c.checkpointX, 0.05f) << "back at the checkpoint before the pipe";
    EXPECT_FALSE(r.Died());
  }
}

// The castle's run: up one lift shaft onto the high ledge and down the other,
// onto the boss's head from the tower, into the sword; the bridge drops the boss
// into the lava (it goes to the kill plane's layer and is removed) before the
// complete panel shows, and the player never dies.
TEST(World04RunTest, TheCastleRunRidesTheLiftsAndDropsTheBossWithTheBridgeBeforeTovikEndsTheWorld) {
  test::GameSession session("underfoot-w04");
  const std::string boss = "Boss Fight/Boss", sword = "Boss Fight/Sword Bridge/Sword";
  const std::string script = test::ReadFile(RUNS + "world04_3.input");
  // the run's last command, then time for the bridge to drop and the panel to show
  const long long frames = test::LastCommandFrame(script) + 780;
  GameRun r = session.Play(
      {"--no-adverts", "--scene", "World 04-3", "--frames", std::to_string(frames), "--watch", boss, "--watch", sword},
      script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  float highest = 0;
  long long bossFell = -1, bossGone = -1, swordGone = -1, complete = -1;
  for (const json& s : r.Steps()) {
    if (s["scene"] != "World 04-3" || !s.contains("player")) continue;
    const long long f = s["frame"];
    highest = std::max(highest, s["player"]["y"].get<float>());
    const json& b = s["watch"][boss];
    if (bossFell < 0 && b["exists"].get<bool>() && b["layer"] == "Falling to Kill Plane") bossFell = f;
    if (bossGone < 0 && !b["exists"].get<bool>()) bossGone = f;
    if (swordGone < 0 && !s["watch"][sword]["exists"].get<bool>()) swordGone = f;
    if (complete < 0 && s["level"]["completePanel"].get<bool>()) complete = f;
  }
  EXPECT_GT(highest, 14.0f) << "the run never stood on the high ledge";
  ASSERT_GT(complete, 0) << "Tovik did not end the world";
  ASSERT_GT(bossFell, 0) << "the boss never fell";
  EXPECT_GT(bossGone, bossFell);
  EXPECT_LT(bossGone, complete);
  EXPECT_GT(swordGone, 0);
  EXPECT_LT(swordGone, complete);
  EXPECT_FALSE(r.Died());
}

}  // namespace
