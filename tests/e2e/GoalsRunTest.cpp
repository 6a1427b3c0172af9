// End-to-end runs of the level endings: World 01 played from the menu to its
// castle, its bonus room reached by a warp pipe and left by the pipe back, and
// --check-data on goals that lead nowhere.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;
using test::RunGame;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/goals/";

struct Session {
  // The scripts are timed with the advert card that opens World 01.
  test::ScopedUserConfig adverts{test::UncappedAdverts()};
  std::string dir = test::TempDir("underfoot-goals");
  std::string prefs = dir + "/prefs.sqlite3";
  std::string trace = dir + "/trace.jsonl";

  GameRun Play(const std::string& script, int frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene", "Main Menu", "--frames", std::to_string(frames),
                                     "--prefs", prefs, "--trace", trace, "--input", FIXTURES + script};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, trace);
  }
  json Prefs() { return test::PrefsDump(prefs); }
};

/// The player record of the first step in `scene` after `frame`.
json FirstPlayerStep(const GameRun& r, const std::string& scene, long long frame) {
  for (auto& s : r.Steps())
    if (s["scene"] == scene && s["frame"].get<long long>() > frame && s.contains("player")) return s["player"];
  return json();
}

TEST(GoalsRunTest, WorldOnesFirstSectionIsFinishedFromTheMenuAtItsFlagPoleAndCastle) {
  Session run;
  GameRun r = run.Play("world01_finish.txt", 5100, {"--watch", "Goals/Flag Pole/Flag", "--watch", "Goals/Castle/Flag"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The castle hands over to the next section of the world.
  EXPECT_EQ(r.SceneNames(), (std::vector<std::string>{"Main Menu", "World 01", "World 01-2"}));

  float poleFlagTop = -1, poleFlagLow = 1e9f, castleFlagLow = 1e9f, castleFlagHigh = -1;
  for (auto& s : r.Steps()) {
    if (s["scene"] != "World 01" || !s.contains("watch")) continue;
    const json& pole = s["watch"]["Goals/Flag Pole/Flag"];
    const json& castle = s["watch"]["Goals/Castle/Flag"];
    if (!pole["exists"].get<bool>() || !castle["exists"].get<bool>()) continue;
    if (poleFlagTop < 0) poleFlagTop = pole["y"];
    poleFlagLow = std::min(poleFlagLow, pole["y"].get<float>());
    castleFlagLow = std::min(castleFlagLow, castle["y"].get<float>());
    castleFlagHigh = std::max(castleFlagHigh, castle["y"].get<float>());
  }
  // The pole's flag slid to its stop (6.5, at most one 0.08 step below);
  // the castle's rose to its stop (10.5).
  EXPECT_NEAR(poleFlagTop, 14.5f, 1e-3f);
  EXPECT_LE(poleFlagLow, 6.5f + 1e-4f);
  EXPECT_GT(poleFlagLow, 6.5f - 0.081f);
  EXPECT_NEAR(castleFlagLow, 9.5f, 1e-3f);
  EXPECT_GE(castleFlagHigh, 10.5f - 1e-4f);
  EXPECT_LT(castleFlagHigh, 10.5f + 0.026f);

  // The next section becomes the world's resume and respawn scene, with
  // the lives carried on; the world is not completed yet.
  json prefs = run.Prefs();
  EXPECT_EQ(prefs["World01Lives"], 3);
  EXPECT_EQ(prefs["World01spawnScene"], "World 01-2");
  EXPECT_EQ(prefs["World01loadScene"], "World 01-2");
  EXPECT_EQ(prefs["World01SpawnPointIdx"], 0) << "the spawn of the section left is reset";
  EXPECT_FALSE(prefs.contains("World01HighestLives"));
  EXPECT_FALSE(prefs.contains("World02Lives"));
}

TEST(GoalsRunTest, TheBonusRoomIsReachedByAWarpPipeAndLeftByThePipeBack) {
  Session run;
  GameRun r = run.Play("world01_bonus.txt", 3900);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.SceneNames(), (std::vector<std::string>{"Main Menu", "World 01", "World 01 Bonus", "World 01"}));
  auto scenes = r.Events("scene");
  // The bonus room starts at its own spawn point; the way back at the
  // checkpoint the player touched before the bonus pipe.
  json inBonus = FirstPlayerStep(r, "World 01 Bonus", scenes[2]["frame"]);
  EXPECT_NEAR(inBonus["x"].get<float>(), 3.0f, 0.01f);
  json back = FirstPlayerStep(r, "World 01", scenes[3]["frame"]);
  EXPECT_NEAR(back["x"].get<float>(), 269.5f, 0.01f);

  json prefs = run.Prefs();
  EXPECT_EQ(prefs["World01spawnScene"], "World 01") << "a warp keeps the respawn scene";
  EXPECT_EQ(prefs["World01loadScene"], "World 01");
  EXPECT_EQ(prefs["World01SpawnPointIdx"], 2);
  EXPECT_EQ(prefs["World01BonusSpawnPointIdx"], 0);
  EXPECT_EQ(prefs["World01Lives"], 3);
}

// The on-screen crouch button (controls switched on) is shown exactly where
// crouching enters a pipe: elsewhere it is hidden by scale 0 and cannot be pressed.
TEST(GoalsRunTest, TheCrouchButtonCanBePressedOnlyWhereCrouchingEntersThePipe) {
  std::string dir = test::TempDir("underfoot-touch");
  std::string cmd = "cp -r '" UNDERFOOT_DATA_DIR "/.' '" + dir + "/'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir + "/config.json");
  json config = json::parse(in);
  config["input"]["onScreenControls"] = "on";
  test::WriteFile(dir + "/config.json", config.dump(2));

  Session run;
  GameRun r = run.Play("world01_bonus_taps.txt", 3300, {"--data", dir});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<long long> hiddenTaps;
  for (auto& e : r.Events("log")) {
    const std::string m = e["message"];
    if (m.find("Crouch Button") != std::string::npos) {
      EXPECT_NE(m.find("hidden: scale 0"), std::string::npos) << m;
      hiddenTaps.push_back(e["frame"]);
    }
  }
  EXPECT_EQ(hiddenTaps, std::vector<long long>{300}) << "the tap on the pipe's catch line reached the button";
  EXPECT_EQ(r.SceneNames(), (std::vector<std::string>{"Main Menu", "World 01", "World 01 Bonus"}));
}

// A rocket's flight and a glide take the player's input for good: in the
// shipped showcase both must end in a death, never in a player who can
// neither move nor die.
TEST(GoalsRunTest, TheRocketFlightAndTheGlideEndInADeath) {
  {
    Session run;
    GameRun r = RunGame({"--headless", "--scene", "Goals", "--frames", "700", "--prefs", run.prefs, "--trace",
                         run.trace, "--input", FIXTURES + "goals_rocket.txt", "--watch", "Pipes/Rocket Pipe"},
                        run.trace);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    float highest = 0;
    for (auto& s : r.Steps())
      if (s["watch"]["Pipes/Rocket Pipe"]["exists"].get<bool>())
        highest = std::max(highest, s["watch"]["Pipes/Rocket Pipe"]["y"].get<float>());
    EXPECT_GT(highest, 15.0f) << "the rocket took off";
    EXPECT_EQ(r.Events("paused").size(), 1u) << "the kill plane above the flight ended it";
    EXPECT_EQ(run.Prefs()["GoalsLives"], 2);
  }
  {
    // The player dropped onto the gliding platform walks off into the pit after it.
    std::string dir = test::TempDir("underfoot-glide");
    std::string cmd = "cp -r '" UNDERFOOT_DATA_DIR "/.' '" + dir + "/'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string map = dir + "/scenes/goals.tmx";
    std::ifstream in(map);
    std::stringstream text;
    text << in.rdbuf();
    std::string tmx = text.str();
    for (const std::string what : {"name=\"Spawn 0\" x=\"48\" y=\"200\"", "name=\"Player\" type=\"Player\" x=\"48\" y=\"200\""}) {
      auto at = tmx.find(what);
      ASSERT_NE(at, std::string::npos) << what;
      std::string moved = what;
      moved.replace(moved.find("x=\"48\" y=\"200\""), 15, "x=\"1624\" y=\"136\"");
      tmx.replace(at, what.size(), moved);
    }
    test::WriteFile(map, tmx);
    Session run;
    GameRun r = RunGame({"--headless", "--data", dir, "--scene", "Goals", "--frames", "400", "--prefs", run.prefs,
                         "--trace", run.trace},
                        run.trace);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool glided = false;
    for (auto& s : r.Steps()) glided |= std::abs(s["player"]["vx"].get<float>() + 10.05f) < 1e-3f;
    EXPECT_TRUE(glided);
    EXPECT_EQ(r.Events("paused").size(), 1u) << "the pit after the glide ended it";
  }
}

TEST(GoalsRunTest, CheckDataNamesTheGoalWhoseNextSceneLeadsNowhere) {
  std::string dir = test::TempDir("underfoot-badgoals");
  std::string cmd = "cp -r '" UNDERFOOT_DATA_DIR "/.' '" + dir + "/'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string map = dir + "/scenes/world01_1.tmx";
  std::ifstream in(map);
  std::stringstream text;
  text << in.rdbuf();
  std::string tmx = text.str();
  auto replace = [&tmx](const std::string& from, const std::string& to) {
    auto at = tmx.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    tmx.replace(at, from.size(), to);
  };
  replace("value=\"World 01 Bonus\"", "value=\"World 01 bonus\"");
  test::WriteFile(map, tmx);
  // The castle that completes World 01 names a world that is not a card of the menu.
  const std::string last = dir + "/scenes/world01_3.tmx";
  std::ifstream lastIn(last);
  std::stringstream lastText;
  lastText << lastIn.rdbuf();
  tmx = lastText.str();
  replace("value=\"World 02\"", "value=\"World 10\"");
  test::WriteFile(last, tmx);

  GameRun bad = RunGame({"--check-data", "--data", dir});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("world01_1.tmx: Goals/Bonus Pipe/Platform (WarpPipe): nextScene 'World 01 bonus' is not a "
                            "scene of the game (did you mean 'World 01 Bonus'"),
            std::string::npos)
      << bad.output;
  EXPECT_NE(bad.output.find("world01_3.tmx: Goals/Castle (Castle): nextScene 'World 10'"), std::string::npos)
      << bad.output;

  // One map of the designer's own: the game's scenes are still names a pipe may lead to.
  GameRun own = RunGame({"--check-data", "--scene-file", FIXTURES + "pipes_only.tmx"});
  EXPECT_NE(own.exitCode, 0);
  EXPECT_NE(own.output.find("Pipes/To Nowhere/Platform (FinishPipe): nextScene 'Nowhere'"), std::string::npos)
      << own.output;
  EXPECT_EQ(own.output.find("To The Bonus"), std::string::npos) << own.output;
}

}  // namespace
