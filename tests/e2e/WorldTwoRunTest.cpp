// World 02's two bonus round trips: from the checkpoint just before each bonus
// pipe, crouching on the pipe opens the bonus room, and the room's recorded run
// leaves through its exit pipe back into the section, where the player comes
// out at that checkpoint.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string DATA = UNDERFOOT_DATA_DIR;

/// The first scene the run opened after `from`, or "" when none.
std::string NextScene(const GameRun& r, const std::string& from) {
  bool in = false;
  for (const json& e : r.Events("scene")) {
    if (e["name"] == from) in = true;
    else if (in) return e["name"];
  }
  return "";
}

/// The player's x in the first physics step of `scene` after `after` opened.
double FirstXIn(const GameRun& r, const std::string& after, const std::string& scene) {
  bool seen = false;
  for (const json& j : r.trace) {
    if (j.contains("event")) {
      if (j["event"] == "scene" && j["name"] == after) seen = true;
      continue;
    }
    if (seen && j["scene"] == scene && j.contains("player")) return j["player"]["x"].get<double>();
  }
  return -1;
}

TEST(WorldTwoRunTest, EachBonusPipeLeadsIntoItsRoomAndBackToTheCheckpointBeforeIt) {
  struct Trip {
    const char* section;
    const char* key;  // the section's name without blanks, as its spawn keys
    const char* bonus;
    const char* bonusRun;
    const char* toThePipe;  // from the checkpoint: onto the pipe, stop in its middle, crouch
    double checkpointX;
  };
  const Trip trips[] = {
      {"World 02", "World02", "World 02 Bonus", "world02_bonus.input",
       "0 axis Horizontal 1\n48 hold Jump\n70 release Jump\n70 axis Horizontal 0\n120 hold Crouch\n", 368},
      {"World 02-3", "World02-3", "World 02 Bonus 2", "world02_bonus2.input",
       "0 axis Horizontal 1\n100 hold Jump\n122 release Jump\n122 axis Horizontal 0\n172 hold Crouch\n", 332},
  };
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.section);
    test::GameSession s("underfoot-world02");
    engine::PreferenceStore::Open(s.prefs)->SetInt(std::string(t.key) + "SpawnPointIdx", 2);

    GameRun down = s.Play({"--no-adverts", "--scene", t.section, "--frames", "600"}, t.toThePipe);
    ASSERT_EQ(down.exitCode, 0) << down.output;
    EXPECT_FALSE(down.Died());
    ASSERT_EQ(NextScene(down, t.section), t.bonus);

    GameRun back = s.Play({"--no-adverts", "--scene", t.bonus, "--frames", "900"},
                          test::ReadFile(DATA + "/runs/" + t.bonusRun));
    ASSERT_EQ(back.exitCode, 0) << back.output;
    EXPECT_FALSE(back.Died());
    ASSERT_EQ(NextScene(back, t.bonus), t.section);
    EXPECT_NEAR(FirstXIn(back, t.section, t.section), t.checkpointX, 0.1) << "not back at the checkpoint";
  }
}

}  // namespace
