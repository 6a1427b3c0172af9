// End-to-end runs of the boss fight on small copies of the "Boss" scene's
// castle section (the same bridge, lava and kill plane, the player placed
// before the bridge or behind the sword), read through the trace and --watch.
// At 50 frames a second every frame runs exactly one physics step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/boss/";

test::GameRun RunBossFixture(const std::string& map, int frames, const std::string& input, const std::vector<std::string>& watch) {
  const std::string dir = test::TempDir("underfoot-boss");
  const std::string trace = dir + "/trace.jsonl", script = dir + "/input.txt";
  test::WriteFile(script, input);
  std::vector<std::string> args{"--headless", "--scene-file", FIXTURES + map, "--frames", std::to_string(frames),
                                "--fps",      "50",           "--prefs",      dir + "/prefs.sqlite3",
                                "--trace",    trace,          "--input",      script};
  for (const auto& w : watch) args.insert(args.end(), {"--watch", w});
  return test::RunGame(args, trace);
}

const json& Watched(const json& step, const std::string& path) { return step["watch"][path]; }

TEST(BossRunTest, TheBossMirrorsThePlayerJumpsWithItAndStopsDeadWhenThePlayerLeaves) {
  // The player starts inside the boss's zone, before the bridge.
  const std::string input =
      "30 axis Horizontal 1\n"    // a few steps right: the boss comes left
      "45 axis Horizontal 0\n"
      "120 hold Jump\n"           // both jump
      "130 release Jump\n"
      "200 axis Horizontal -1\n"  // back left, out of the zone
      "280 axis Horizontal 0\n";
  test::GameRun run = RunBossFixture("mirror.tmx", 300, input, {"Boss"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto steps = run.Steps();
  ASSERT_GE(steps.size(), 290u);

  int playerJump = -1, bossJump = -1, stopped = -1;
  float bossJumpVy = 0, stoppedAtX = 0;
  for (const json& s : steps) {
    const int f = s["frame"].get<int>();
    const json& boss = Watched(s, "Boss");
    ASSERT_TRUE(boss["exists"].get<bool>()) << "frame " << f;
    const float bvx = boss["vx"].get<float>(), bvy = boss["vy"].get<float>();
    if (f > 33 && f <= 46) {
      EXPECT_GT(s["player"]["vx"].get<float>(), 0) << "frame " << f;
      EXPECT_LT(bvx, 0) << "right on the keys runs the boss left; frame " << f;
    }
    if (f >= 120 && playerJump < 0 && s["player"]["vy"].get<float>() > 10) playerJump = f;
    if (f >= 120 && bossJump < 0 && bvy > 10) {
      bossJump = f;
      bossJumpVy = bvy;
    }
    if (f > 203 && f < 215) {
      EXPECT_GT(bvx, 0) << "left on the keys runs the boss right; frame " << f;
    }
    if (f > 215 && stopped < 0 && bvx == 0) {
      stopped = f;
      stoppedAtX = boss["x"].get<float>();
    }
    if (stopped > 0 && f > stopped) {
      EXPECT_EQ(bvx, 0) << "the player is out of the zone; frame " << f;
      EXPECT_NEAR(boss["x"].get<float>(), stoppedAtX, 1e-3) << "frame " << f;
    }
  }
  EXPECT_EQ(bossJump, playerJump) << "the boss jumps in the player's step";
  // 15 at the launch, less one step of gravity (9.81 x 6.8 x 0.02 s).
  EXPECT_NEAR(bossJumpVy, 15.0f - 9.81f * 6.8f * 0.02f, 0.05f);
  ASSERT_GT(stopped, 0) << "the boss stopped when the player left its zone";
  const json& last = steps.back();
  EXPECT_LT(last["player"]["x"].get<float>(), stoppedAtX - 7.0f) << "the player is well out of the zone";
}

TEST(BossRunTest, TouchingTheSwordDropsTheBridgePieceByPieceAndTheBossWithIt) {
  // The player starts behind the sword and steps into it; it does not reach
  // the boss's zone.
  const std::string p01 = "Bridge Pieces/Piece 01", p06 = "Bridge Pieces/Piece 06", p12 = "Bridge Pieces/Piece 12";
  test::GameRun run = RunBossFixture("collapse.tmx", 300, "10 axis Horizontal -1\n22 axis Horizontal 0\n",
                          {"Boss", "Sword", p01, p06, p12});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto steps = run.Steps();
  ASSERT_GE(steps.size(), 290u);

  int fell01 = -1, fell06 = -1, fell12 = -1, swordGone = -1, bossDied = -1, bossGone = -1;
  auto falling = [](const json& w) { return w["exists"].get<bool>() && w["vy"].get<float>() < -0.05f; };
  for (const json& s : steps) {
    const int f = s["frame"].get<int>();
    if (fell01 < 0 && falling(Watched(s, p01))) fell01 = f;
    if (fell06 < 0 && falling(Watched(s, p06))) fell06 = f;
    if (fell12 < 0 && falling(Watched(s, p12))) fell12 = f;
    if (swordGone < 0 && !Watched(s, "Sword")["exists"].get<bool>()) swordGone = f;
    const json& boss = Watched(s, "Boss");
    if (bossDied < 0 && boss["exists"].get<bool>() && boss["layer"] == "Falling to Kill Plane") bossDied = f;
    if (bossGone < 0 && !boss["exists"].get<bool>()) bossGone = f;
  }
  ASSERT_GT(fell01, 0) << "the player's touch started the collapse";
  // 0.2 s (10 steps) between two pieces; the sword goes after the wait that
  // follows the twelfth.
  EXPECT_EQ(fell06 - fell01, 50);
  EXPECT_EQ(fell12 - fell01, 110);
  EXPECT_NEAR(swordGone - fell01, 120, 1);
  ASSERT_GT(bossDied, fell01) << "the boss fell into the lava";
  ASSERT_GT(bossGone, bossDied) << "the kill plane removed the boss";
  const json& last = steps.back();
  EXPECT_GT(last["player"]["y"].get<float>(), 6.0f) << "the player stays on the far side";
  EXPECT_TRUE(run.Events("paused").empty()) << "no death of the player";
}

}  // namespace
