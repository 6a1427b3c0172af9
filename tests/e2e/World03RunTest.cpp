// End-to-end runs of World 03 beyond its sections' own runs: both warp pipes
// lead into their bonus rooms and back out at the checkpoint just before them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/world03/";

struct RoundTrip {
  std::string section, bonus, script;
  float checkpointX;  // the spawn point of the checkpoint just before the bonus pipe
};

TEST(World03RunTest, EachBonusPipeLeadsIntoItsRoomAndBackOutAtTheCheckpointBeforeIt) {
  const std::vector<RoundTrip> trips = {
      {"World 03", "World 03 Bonus", "bonus_round_trip.input", 276},
      {"World 03-2", "World 03 Bonus 2", "bonus2_round_trip.input", 262},
  };
  for (const RoundTrip& t : trips) {
    SCOPED_TRACE(t.section);
    test::GameSession run("underfoot-world03");
    GameRun r = run.Play({"--no-adverts", "--scene", t.section, "--frames", "3600"}, test::ReadFile(FIXTURES + t.script));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.SceneNames(), (std::vector<std::string>{t.section, t.bonus, t.section}));
    EXPECT_FALSE(r.Died());

    // The first step back in the section puts the player at that checkpoint.
    bool inBonus = false;
    json back;
    for (const json& j : r.trace) {
      if (j.contains("event") && j["event"] == "scene" && j["name"] == t.bonus) inBonus = true;
      if (inBonus && !j.contains("event") && j["scene"] == t.section && j.contains("player")) {
        back = j["player"];
        break;
      }
    }
    ASSERT_FALSE(back.is_null()) << "the bonus room's exit pipe does not lead back into " << t.section;
    EXPECT_NEAR(back["x"].get<float>(), t.checkpointX, 0.05f);
    EXPECT_NEAR(back["y"].get<float>(), 5.5f, 0.5f) << "on the ground by the checkpoint";
  }
}

}  // namespace
