// End-to-end runs of the tools a level designer works with: the advert card
// over a running level, --watch in the trace, --check-data on broken maps,
// relative map paths and the data folder search.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;
using test::RunGame;

namespace {

namespace fs = std::filesystem;

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures";
const std::string PIT_LEVEL = FIXTURES + "/pit.tmx";

struct Session : test::GameSession {
  Session() : test::GameSession("underfoot-tools") {}
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(DesignerToolsTest, TheAdvertCardStopsTheLevelUnderIt) {
  test::ScopedUserConfig uncapped(test::UncappedAdverts());  // a card at once, not after the first minute
  Session run;
  // The play button loads World 01 and shows the card. "Right" is held from
  // frame 12 on, and Jump pressed and let go, all while the card is up.
  GameRun r = run.Play({"--scene", "Main Menu", "--frames", "220"},
                       "10 click World 01/Play Button\n"
                       "12 axis Horizontal 1\n"
                       "30 hold Jump\n"
                       "40 release Jump\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto cards = r.Events("card");
  ASSERT_EQ(cards.size(), 2u) << r.output;
  EXPECT_TRUE(cards[0]["open"].get<bool>());
  EXPECT_FALSE(cards[1]["open"].get<bool>());
  const long long opened = cards[0]["frame"], closed = cards[1]["frame"];
  EXPECT_NEAR(static_cast<double>(closed - opened), 120.0, 2.0) << "the card stays up 2 s of real time";

  std::vector<json> after;
  for (auto& s : r.Steps()) {
    long long f = s["frame"];
    EXPECT_FALSE(f > opened && f <= closed) << "no physics step under the card, frame " << f;
    if (f > closed && s.contains("player")) after.push_back(s);
  }
  ASSERT_GT(after.size(), 30u);
  // The level starts where it was loaded, at normal speed, and only then reads
  // the held "right"; the jump pressed under the card never happened.
  EXPECT_FLOAT_EQ(after.front()["timeScale"].get<float>(), 1.0f);
  EXPECT_NEAR(after.front()["player"]["x"].get<float>(), 3.0f, 0.01f);
  EXPECT_GT(after.back()["player"]["x"].get<float>(), 4.0f);
  for (auto& s : after) EXPECT_FALSE(s["player"]["jumping"].get<bool>()) << "frame " << s["frame"];

  // A touch on the card closes it at once, as in the window; the touch presses nothing under it.
  Session touch;
  GameRun early = touch.Play({"--scene", "Main Menu", "--frames", "60"},
                             "10 click World 01/Play Button\n40 click Canvas/Pause Button\n");
  ASSERT_EQ(early.exitCode, 0) << early.output;
  auto earlyCards = early.Events("card");
  ASSERT_EQ(earlyCards.size(), 2u) << early.output;
  EXPECT_EQ(earlyCards[1]["frame"], 40);
  EXPECT_TRUE(early.Events("paused").empty());
}

TEST(DesignerToolsTest, WatchFollowsEntitiesByPathActiveOrNotUntilTheyAreGone) {
  Session run;
  // Walking right touches the checkpoint (which goes away) and ends in the
  // pit; the restart panel stays hidden while the level runs.
  GameRun r = run.Play({"--scene-file", PIT_LEVEL, "--frames", "300", "--watch", "Player", "--watch",
                        "Checkpoints/Checkpoint 1", "--watch", "Checkpoint 1", "--watch", "Restart Panel", "--watch",
                        "Nowhere"},
                       "0 axis Horizontal 1\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto steps = r.Steps();
  ASSERT_GT(steps.size(), 100u);
  bool flagSeen = false, flagGone = false, moved = false;
  for (auto& s : steps) {
    const json& w = s["watch"];
    ASSERT_EQ(w.size(), 5u);
    EXPECT_FALSE(w["Nowhere"]["exists"].get<bool>());
    EXPECT_EQ(w["Checkpoint 1"], w["Checkpoints/Checkpoint 1"]) << "the end of a path names the same entity";

    const json& player = w["Player"];
    ASSERT_TRUE(player["exists"].get<bool>());
    EXPECT_EQ(player["tag"], "Player");
    EXPECT_FLOAT_EQ(player["x"].get<float>(), s["player"]["x"].get<float>());
    EXPECT_FLOAT_EQ(player["vx"].get<float>(), s["player"]["vx"].get<float>());
    moved |= player["vx"].get<float>() > 1.0f;

    const json& flag = w["Checkpoints/Checkpoint 1"];
    if (flag["exists"].get<bool>()) {
      EXPECT_FALSE(flagGone) << "a destroyed entity does not come back";
      EXPECT_FLOAT_EQ(flag["vx"].get<float>(), 0.0f);
      flagSeen = true;
    } else {
      EXPECT_EQ(flag.size(), 1u) << "only \"exists\" for what is gone";
      flagGone = true;
    }

    const json& panel = w["Restart Panel"];
    ASSERT_TRUE(panel["exists"].get<bool>()) << "inactive entities are found too";
    EXPECT_FALSE(panel["active"].get<bool>());
    EXPECT_TRUE(player["active"].get<bool>());
  }
  EXPECT_TRUE(moved);
  EXPECT_TRUE(flagSeen);
  EXPECT_TRUE(flagGone);
}

TEST(DesignerToolsTest, CheckDataNamesTheFileAndTheObjectOfEachDesignerMistake) {
  struct Case {
    const char* file;
    const char* what;
  };
  const Case cases[] = {
      {"no_kill_plane.tmx", "world scene 'World 09': no KillPlane"},
      {"no_spawn_points.tmx", "world scene 'World 09': no 'Spawn Points'"},
      {"camera_edge_missing.tmx", "world scene 'World 09': 'Camera Boundary' lacks 'Top'"},
      {"checkpoint_unlinked.tmx", "object 7 'Checkpoint 1' (CheckpointFlag): the required link 'spawnPoint' is not set"},
      {"plane_without_points.tmx", "'Fire Pit' has no release point: it releases nothing"},
  };
  for (const Case& c : cases) {
    const std::string path = FIXTURES + "/tools/" + c.file;
    GameRun r = RunGame({"--check-data", "--scene-file", path});
    EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r.output;
    EXPECT_TRUE(Contains(r.output, path + ":")) << r.output;
    EXPECT_TRUE(Contains(r.output, c.what)) << r.output;
    EXPECT_TRUE(Contains(r.output, "1 problem(s) found")) << "one mistake, one message\n" << r.output;
  }

  GameRun good = RunGame({"--check-data", "--scene-file", PIT_LEVEL});
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_TRUE(Contains(good.output, "checking " + PIT_LEVEL)) << good.output;

  // The level starts all the same; the flag warns that it saves nothing.
  Session run;
  GameRun play = run.Play({"--scene-file", FIXTURES + "/tools/checkpoint_unlinked.tmx", "--frames", "5"}, "");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  bool warned = false;
  for (auto& e : play.Events("log"))
    warned |= e["level"] == "warning" && Contains(e["message"], "CheckpointFlag on 'Checkpoints/Checkpoint 1'") &&
              Contains(e["message"], "'spawnPoint' is not set");
  EXPECT_TRUE(warned) << play.output;
}

TEST(DesignerToolsTest, ARelativeMapPathWorksAsFromTheShell) {
  const std::string relative = fs::relative(PIT_LEVEL).string();
  ASSERT_FALSE(relative.empty());
  ASSERT_NE(relative.front(), '/');
  Session run;
  GameRun r = run.Play({"--scene-file", relative, "--frames", "3", "--screenshot", run.dir + "/shot.png"}, "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(r.Events("scene").size(), 1u);
  EXPECT_EQ(r.Events("scene")[0]["name"], "World 09");
  EXPECT_FALSE(Contains(r.output, "cannot load")) << r.output;
  for (auto& e : r.Events("log")) EXPECT_EQ(e["level"], "info") << e["message"];

  GameRun check = RunGame({"--check-data", "--scene-file", relative});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_TRUE(Contains(check.output, "checking " + PIT_LEVEL)) << check.output;
}

TEST(DesignerToolsTest, TheDataFolderBesideTheExecutableComesBeforeTheSourceTree) {
  // A copy of the program (a hard link, on the build's own file system) with a
  // broken data folder next to it.
  const fs::path unique = test::TempDir("underfoot-beside");
  const fs::path dir = fs::path(UNDERFOOT_BINARY).parent_path() / unique.filename();
  fs::remove(unique);
  fs::create_directories(dir);
  const fs::path binary = dir / "underfoot";
  std::error_code ec;
  fs::create_hard_link(UNDERFOOT_BINARY, binary, ec);
  if (ec) fs::copy_file(UNDERFOOT_BINARY, binary, ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::copy(UNDERFOOT_DATA_DIR, dir / "data", fs::copy_options::recursive, ec);
  ASSERT_FALSE(ec) << ec.message();
  test::WriteFile((dir / "data/templates/KillPlane.json").string(),
                  "{\"name\": \"KillPlane\", \"components\": [{\"type\": \"KilPlane\"}]}");

  GameRun beside = test::RunGameBinary(binary.string(), {"--check-data"});
  EXPECT_EQ(beside.exitCode, 1) << beside.output;
  EXPECT_TRUE(Contains(beside.output, "checking the data folder " + (dir / "data").string() + " (beside the executable)"))
      << beside.output;
  EXPECT_TRUE(Contains(beside.output, "'KilPlane'")) << beside.output;

  GameRun given = test::RunGameBinary(binary.string(), {"--check-data", "--data", UNDERFOOT_DATA_DIR});
  EXPECT_EQ(given.exitCode, 0) << given.output;
  EXPECT_TRUE(Contains(given.output, "(given with --data)")) << given.output;

  GameRun source = RunGame({"--check-data"});
  EXPECT_TRUE(Contains(source.output, "(of the source tree)")) << source.output;
  fs::remove_all(dir, ec);
}

}  // namespace
