// End-to-end run of World 01's second warp round trip: from "World 01-3" past
// its checkpoint, down the pipe into "World 01 Bonus 2", and out by its pipe
// back into the section at that checkpoint.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/world01/";

TEST(WorldOneBonusRunTest, TheLastSectionsPipeLeadsIntoTheSecondBonusRoomAndBackToItsCheckpoint) {
  test::GameSession run("underfoot-bonus2");
  GameRun r = test::RunGame({"--headless", "--no-adverts", "--scene", "World 01-3", "--frames", "3000", "--prefs",
                             run.prefs, "--trace", run.trace, "--input", FIXTURES + "bonus2_round_trip.txt"},
                            run.trace);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  std::vector<std::string> names;
  std::vector<long long> frames;
  for (auto& e : r.Events("scene")) {
    names.push_back(e["name"]);
    frames.push_back(e["frame"]);
  }
  ASSERT_EQ(names, (std::vector<std::string>{"World 01-3", "World 01 Bonus 2", "World 01-3"}));
  auto firstPlayer = [&](const std::string& scene, long long after) {
    for (auto& s : r.Steps())
      if (s["scene"] == scene && s["frame"].get<long long>() > after && s.contains("player")) return s["player"];
    return json();
  };
  // The room opens at its own entry; the way back at the section's checkpoint 1 (x 216.5), just
  // before the pipe (226 to 228), not at the section's start.
  EXPECT_NEAR(firstPlayer("World 01 Bonus 2", frames[1])["x"].get<float>(), 3.0f, 0.01f);
  EXPECT_NEAR(firstPlayer("World 01-3", frames[2])["x"].get<float>(), 216.5f, 0.05f);
  for (auto& s : r.Steps()) ASSERT_FALSE(s.contains("level") && s["level"]["dying"].get<bool>()) << s.dump();

  json prefs = run.Prefs();
  EXPECT_EQ(prefs["World01spawnScene"], "World 01-3") << "a warp keeps the respawn scene";
  EXPECT_EQ(prefs["World01loadScene"], "World 01-3");
  EXPECT_EQ(prefs["World01-3SpawnPointIdx"], 1);
  EXPECT_EQ(prefs["World01Bonus2SpawnPointIdx"], 0);
  EXPECT_EQ(prefs["World01Lives"], 3);
}

}  // namespace
