// End-to-end runs of the enemies on small fixture maps and on the "Enemies"
// scene, read through the trace (with watched entities), the scene dump and
// the preference store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

// Takes a bare map name and always adds ".tmx"; Play looks at that ending to choose between a map
// file and a manifest scene.
std::string Fixture(const std::string& name) {
  return std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/enemies/" + name + ".tmx";
}

// One run of the game together with everything it leaves behind. Members are initialised in the
// order they are declared, so `dir` has to stay first: the paths below are built from it. Play
// must come before the other methods, which read the results it stores or the files the game
// wrote.
struct EnemyRun {
  std::string dir = test::TempDir("underfoot-enemies");
  std::string prefs = dir + "/prefs.sqlite3";
  std::string trace = dir + "/trace.jsonl";
  std::string script = dir + "/input.txt";
  std::string dump = dir + "/scene.json";
  GameRun run;
  // Kept as a member because the tests hold references into it and use the positions that First
  // returns. A second Play on the same object replaces it and invalidates both.
  std::vector<json> steps;

  /// Runs a fixture (or, with a name without ".tmx", a manifest scene) watching the given entities.
  const GameRun& Play(const std::string& map, int frames, const std::vector<std::string>& watch,
                      const std::string& input = "") {
    // Written even when the input is empty, because --input is passed on every run.
    test::WriteFile(script, input);
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(frames), "--prefs", prefs,
                                     "--trace", trace, "--input", script, "--dump-scene", dump};
    // The length test comes first because `size() - 4` would wrap around for a shorter name and
    // make substr throw. "Enemies" ends in "mies", so it is passed as a scene name.
    if (map.size() > 4 && map.substr(map.size() - 4) == ".tmx")
      args.insert(args.end(), {"--scene-file", map});
    else
      args.insert(args.end(), {"--scene", map});
    for (const auto& w : watch) args.insert(args.end(), {"--watch", w});
    run = test::RunGame(args, trace);
    steps = run.Steps();
    return run;
  }
  // Reads the preference store the run left behind. A missing key gives -100, which no test
  // expects, so a run that stored nothing fails the comparison instead of looking like a valid
  // count.
  int Lives(const std::string& key = "World08Lives") {
    json p = test::PrefsDump(prefs);
    return p.contains(key) ? p[key].get<int>() : -100;
  }
  /// The first step at or after `from` for which `pred` holds.
  std::optional<size_t> First(const std::function<bool(const json&)>& pred, size_t from = 0) const {
    // The result is a position in `steps`, not a frame number. Entries are physics steps of 0.02
    // s, so the difference of two positions times 0.02 is game time. `from` itself is tested too,
    // and a start beyond the end simply finds nothing.
    for (size_t i = from; i < steps.size(); ++i)
      if (pred(steps[i])) return i;
    return std::nullopt;
  }
  // With exceptions turned off in the parser, a missing or malformed dump gives a discarded JSON
  // value instead of throwing.
  json Dump() const {
    std::ifstream f(dump);
    return json::parse(f, nullptr, false);
  }
  // Collects messages of level "error" only; warnings do not make a test fail.
  std::vector<std::string> ErrorLogs() const {
    std::vector<std::string> out;
    for (auto& e : run.Events("log"))
      if (e["level"] == "error") out.push_back(e["message"]);
    return out;
  }
};

// The path must be spelled exactly as it was given to Play, because a lookup on const JSON cannot
// add a missing key. The reference points into `step` and lives no longer than it.
const json& W(const json& step, const std::string& path) { return step["watch"][path]; }
// An entity that is gone has only "exists" in its watch entry, so ask for speeds and positions
// only while it is there.
float F(const json& j, const char* key) { return j[key].get<float>(); }

/// The sprite an entity of the scene dump shows ("" if none is found).
std::string DumpedSprite(const json& scene, const std::string& name) {
  std::string found;
  // A std::function, because the lambda has to call itself by name to go down through the
  // children. If several entities share the name, the last one visited with a SpriteRenderer wins.
  std::function<void(const json&)> walk = [&](const json& e) {
    if (e["name"] == name)
      for (auto& c : e["components"])
        if (c["type"] == "SpriteRenderer") found = c["fields"]["sprite"];
    for (auto& c : e["children"]) walk(c);
  };
  for (auto& e : scene["entities"]) walk(e);
  return found;
}

TEST(EnemiesRunTest, AStompedGhostIsSquashedAndGoneAfterHalfASecondAndThePlayerBounces) {
  EnemyRun r;
  ASSERT_EQ(r.Play(Fixture("stomp"), 90, {"Enemies/Ghost"}).exitCode, 0) << r.run.output;
  // The limit sits just under the bounce speed of 15 to find the step; the exact value is checked
  // separately below.
  auto bounce = r.First([](const json& s) { return F(s["player"], "vy") > 14.9f; });
  ASSERT_TRUE(bounce);
  EXPECT_FLOAT_EQ(F(r.steps[*bounce]["player"], "vy"), 15.0f);
  auto gone = r.First([](const json& s) { return !W(s, "Enemies/Ghost")["exists"].get<bool>(); }, *bounce);
  ASSERT_TRUE(gone);
  // 0.5 s of game time is 25 physics steps.
  EXPECT_NEAR(static_cast<double>(*gone - *bounce), 25.0, 2.0);
  EXPECT_EQ(r.Lives(), 3);
  EXPECT_TRUE(r.ErrorLogs().empty());
}

/// Whether the scene dump's player has taken a growth mushroom.
bool PlayerGrown(const json& scene) {
  bool grown = false;
  std::function<void(const json&)> walk = [&](const json& e) {
    if (e["name"] == "Player")
      for (auto& c : e["components"])
        if (c["type"] == "Player") grown = c["fields"]["isGrowing"].get<bool>();
    for (auto& c : e["children"]) walk(c);
  };
  for (auto& e : scene["entities"]) walk(e);
  return grown;
}

/// Replaces every `from` in `text` by `to`; fails the test when there is none.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "not in the fixture: " << from;
  for (; at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

/// The stomp fixture (a ghost standing at x 8.5 on the ground at y 2) as a
/// new map in `dir`: the player's spawn at (x, y) in map pixels, the enemy of
/// `type`, walking left (-1), right (+1) or standing (0), and for a big player
/// a growth mushroom at the spawn, taken before the fall; `extra` objects join the enemies.
std::string LandingMap(const std::string& dir, float x, float y, int walk, bool big,
                       const std::string& type = "Ghost", const std::string& extra = "") {
  std::string map = test::ReadFile(Fixture("stomp"));
  // The copy lives elsewhere: its tileset is named from the fixture's folder.
  map = ReplaceAll(map, "source=\"../", "source=\"" + std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/enemies/../");
  const std::string spawn = "x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"";
  map = ReplaceAll(map, "x=\"136\" y=\"144\"", spawn);
  map = ReplaceAll(map, "type=\"Ghost\"", "type=\"" + type + "\"");
  if (walk != 0)
    map = ReplaceAll(map, "<property name=\"canMoveAutomatic\" type=\"bool\" value=\"false\"/>",
                     "<property name=\"directionX\" type=\"float\" value=\"" + std::to_string(walk) + "\"/>");
  if (big)
    map = ReplaceAll(map, "</objectgroup>\n <objectgroup id=\"6\"",
                     "<object id=\"30\" name=\"Mushroom\" type=\"SuperMushroom\" " + spawn +
                         "><point/></object>\n </objectgroup>\n <objectgroup id=\"6\"");
  if (!extra.empty()) map = ReplaceAll(map, "<object id=\"10\" name=\"Ghost\"", extra + "\n  <object id=\"10\" name=\"Ghost\"");
  const std::string path = dir + "/landing.tmx";
  test::WriteFile(path, map);
  return path;
}

// A landing on a ghost's top, anywhere along it and at any falling speed, is a
// stomp, even when the player sinks into its upper corner before the contact is
// found and the contact's normal points sideways; meeting it from the side,
// level or rising still kills. Spawns are in map pixels (16 a tile, y down);
// the ghost's top is at y 2.85, its corners 0.4 either side of x 8.5, and the
// player's feet 0.5 under its spawn.
TEST(EnemiesRunTest, ALandingOnAGhostsTopStompsItAndASideHitKills) {
  struct Case {
    const char* what;
    float x, y;  // spawn
    int walk;
    bool big;
    const char* input;
    bool stomps;
  };
  const Case cases[] = {
      {"a slow fall onto the corner", 147.5f, 176, 0, false, "", true},
      {"a fall onto the corner", 147, 144, 0, false, "", true},
      {"a fast fall, the player's middle over the top", 142, 96, 0, false, "", true},
      {"a fall onto the corner of a ghost walking towards the player", 160.5f, 144, 1, false, "", true},
      {"a fast fall onto a ghost walking away", 120.25f, 96, -1, false, "", true},
      {"a big player falling onto the top", 144, 144, 0, true, "", true},
      {"a big player falling fast onto the corner", 146, 48, 0, true, "", true},
      {"a ghost walking into a standing player", 152, 200, 1, false, "", false},
      {"a big player standing in a ghost's way", 152, 200, 1, true, "", false},
      {"a player running into a ghost", 160, 200, 0, false, "0 axis Horizontal -1\n", false},
      {"a player jumping up into a ghost's side", 172, 200, 1, false, "28 hold Jump\n", false},
      {"a player dropping beside a ghost, feet 0.3 under its top", 148.8f, 191.2f, 1, false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyRun r;
    const std::string map = LandingMap(r.dir, c.x, c.y, c.walk, c.big);
    ASSERT_EQ(r.Play(map, 150, {"Enemies/Ghost"}, c.input).exitCode, 0) << r.run.output;
    const bool died = r.First([](const json& s) { return s["level"]["dying"].get<bool>(); }).has_value();
    const bool gone = r.First([](const json& s) { return !W(s, "Enemies/Ghost")["exists"].get<bool>(); }).has_value();
    EXPECT_EQ(died, !c.stomps);
    EXPECT_EQ(gone, c.stomps);
    if (c.big) {
      EXPECT_TRUE(PlayerGrown(r.Dump())) << "the player grew before the fall";
    }
  }
}

// The boss judges its own landings on enemies the same way: dropped onto a
// ghost's corner, fast, it bounces off as from its middle.
TEST(EnemiesRunTest, ABossFallingOntoAGhostsCornerBouncesOffIt) {
  EnemyRun r;
  const std::string map =
      LandingMap(r.dir, 40, 144, 0, false, "Ghost",
                 "<object id=\"21\" name=\"Boss\" type=\"Boss\" x=\"147.5\" y=\"96\"><point/></object>");
  ASSERT_EQ(r.Play(map, 90, {"Enemies/Boss", "Enemies/Ghost"}).exitCode, 0) << r.run.output;
  auto bounce = r.First([](const json& s) { return F(W(s, "Enemies/Boss"), "vy") > 14.0f; });
  ASSERT_TRUE(bounce) << "the boss fell past the ghost's corner";
  EXPECT_GT(F(W(r.steps[*bounce], "Enemies/Boss"), "x") - F(W(r.steps[*bounce], "Enemies/Ghost"), "x"), 0.6f);
}

// A player coming down on the far corner of a still helmet kicks it the way
// the player faces, as a stomp does, not away from the player as a side touch.
TEST(EnemiesRunTest, ALandingOnAStillHelmetsCornerKicksItTheWayThePlayerFaces) {
  EnemyRun r;
  // Lands on the middle (the helmet lies still), then steers right during the
  // bounce and comes down on its right-hand corner, facing right.
  const std::string map = LandingMap(r.dir, 136, 144, 0, false, "ParachuteGhost");
  ASSERT_EQ(r.Play(map, 120, {"Enemies/Ghost"}, "15 axis Horizontal 0.4\n").exitCode, 0) << r.run.output;
  auto rolling = r.First([](const json& s) { return std::fabs(F(W(s, "Enemies/Ghost"), "vx")) > 9.9f; });
  ASSERT_TRUE(rolling);
  EXPECT_GT(F(r.steps[*rolling]["player"], "x"), F(W(r.steps[*rolling], "Enemies/Ghost"), "x") + 0.4f)
      << "the player came down on the right-hand corner";
  EXPECT_FLOAT_EQ(F(W(r.steps[*rolling], "Enemies/Ghost"), "vx"), 10.0f);
  EXPECT_EQ(r.Lives(), 3);
}

TEST(EnemiesRunTest, AGhostWalkingIntoThePlayerKillsItAndTheRestartPanelComes) {
  EnemyRun r;
  ASSERT_EQ(r.Play(Fixture("side"), 420, {"Enemies/Ghost"}).exitCode, 0) << r.run.output;
  EXPECT_EQ(r.Lives(), 2);
  EXPECT_EQ(r.run.Events("paused").size(), 1u);
  bool restartShown = false;
  std::function<void(const json&)> walk = [&](const json& e) {
    if (e["name"] == "Restart Panel") restartShown = e["activeInHierarchy"].get<bool>();
    for (auto& c : e["children"]) walk(c);
  };
  // The panel is not watched in this run, so its state comes from the scene dump, searched through
  // all levels of children.
  const json scene = r.Dump();
  for (auto& e : scene["entities"]) walk(e);
  EXPECT_TRUE(restartShown);
}

// Each search starts at the step found by the one before, so the test also fixes the order: stomp,
// still helmet, second landing, rolling, ghost knocked, ghost removed.
TEST(EnemiesRunTest, ShelledGhostIsStoppedKickedByTheNextLandingAndKnocksAGhostThroughTheKillPlane) {
  EnemyRun r;
  const std::string shell = "Enemies/Shelled Ghost", ghost = "Enemies/Ghost";
  ASSERT_EQ(r.Play(Fixture("shell"), 160, {shell, ghost}).exitCode, 0) << r.run.output;
  auto first = r.First([](const json& s) { return F(s["player"], "vy") > 14.9f; });
  ASSERT_TRUE(first);
  auto still = r.First([&](const json& s) { return W(s, shell)["tag"] == "Enemy/Shrinking"; }, *first);
  ASSERT_TRUE(still);
  // The positions are unsigned; the subtraction cannot wrap because the search for `still` began
  // at `first`.
  EXPECT_LE(*still - *first, 3u);
  EXPECT_EQ(F(W(r.steps[*still], shell), "vx"), 0.0f);

  // The bounce lands on it again: kicked the way the player faces (right), at 10.
  auto second = r.First([](const json& s) { return F(s["player"], "vy") > 14.9f; }, *still + 5);
  // The search began five steps after the helmet stopped, so that the first bounce is not taken
  // for the second.
  ASSERT_TRUE(second);
  auto rolling = r.First([&](const json& s) { return F(W(s, shell), "vx") > 9.9f; }, *second);
  ASSERT_TRUE(rolling);
  // Guards the look-ahead below: 40 steps of 0.02 s are 0.8 s, which at speed 10 gives the
  // expected 8 units.
  ASSERT_LT(*rolling + 40, r.steps.size());
  // 0.8 s later it has rolled on at 10 (knocking the ghost costs it a little).
  EXPECT_NEAR(F(W(r.steps[*rolling + 40], shell), "x") - F(W(r.steps[*rolling], shell), "x"), 8.0f, 0.4f);
  auto armed = r.First([&](const json& s) { return W(s, shell)["tag"] == "Enemy/Rolling"; }, *second);
  ASSERT_TRUE(armed);
  EXPECT_EQ(W(r.steps[*armed], shell)["layer"], "3rd Part Enemy");
  // 0.15 s is 7.5 steps of 0.02 s, hence 8 with a little room.
  EXPECT_NEAR(static_cast<double>(*armed - *second), 8.0, 2.0) << "0.15 s after the kick";

  auto knocked = r.First([&](const json& s) { return W(s, ghost)["layer"] == "Falling to Kill Plane"; }, *rolling);
  ASSERT_TRUE(knocked);
  auto removed = r.First([&](const json& s) { return !W(s, ghost)["exists"].get<bool>(); }, *knocked);
  ASSERT_TRUE(removed) << "the kill plane removed the knocked ghost";
  EXPECT_TRUE(W(r.steps.back(), shell)["exists"].get<bool>());
  EXPECT_EQ(r.Lives(), 3);
}

TEST(EnemiesRunTest, AStillHelmetLeftAloneRegrowsAfterTwoSeconds) {
  EnemyRun r;
  const std::string shell = "Enemies/Shelled Ghost";
  // After the stomp the player steers away so that it does not land on the helmet again.
  ASSERT_EQ(r.Play(Fixture("shell"), 200, {shell}, "16 axis Horizontal -1\n60 axis Horizontal 0\n").exitCode, 0)
      << r.run.output;
  auto still = r.First([&](const json& s) { return W(s, shell)["tag"] == "Enemy/Shrinking"; });
  ASSERT_TRUE(still);
  // Must start at `still`: a plain "Enemy" tag from before the stomp would otherwise match at
  // once.
  auto regrown = r.First([&](const json& s) { return W(s, shell)["tag"] == "Enemy"; }, *still);
  ASSERT_TRUE(regrown);
  // 2 s at 0.02 s a step make 100 steps.
  EXPECT_NEAR(static_cast<double>(*regrown - *still), 100.0, 3.0) << "2 s of game time";
  EXPECT_EQ(r.Lives(), 3);
}

TEST(EnemiesRunTest, TheRobotThrowsAWalkerAndThenThePlayerBackward) {
  EnemyRun r;
  const std::string robot = "Enemies/Robot", ghost = "Enemies/Ghost";
  ASSERT_EQ(r.Play(Fixture("robot"), 175, {robot, ghost}, "90 axis Horizontal -1\n150 axis Horizontal 0\n").exitCode,
            0)
      << r.run.output;
  // The robot walks right, so it throws to the left: (-8, 16) from "Throw Pos", 2.2 above its feet.
  auto ghostThrown = r.First([&](const json& s) { return F(W(s, ghost), "vy") > 14.0f; });
  ASSERT_TRUE(ghostThrown);
  EXPECT_NEAR(F(W(r.steps[*ghostThrown], ghost), "y"), 2.0f + 2.2f, 0.4f);
  EXPECT_NEAR(F(W(r.steps[*ghostThrown + 2], ghost), "vx"), -8.0f, 0.3f);
  // Searching from the ghost's throw makes the test require that the player is thrown later.
  auto playerThrown = r.First([](const json& s) { return F(s["player"], "vy") > 14.0f; }, *ghostThrown);
  ASSERT_TRUE(playerThrown);
  // Not steering, the thrown player slows by 0.25 a step from 8.
  EXPECT_NEAR(F(r.steps[*playerThrown + 1]["player"], "vx"), -7.75f, 0.01f);
  EXPECT_EQ(r.Lives(), 3) << "the robot itself is harmless";
}

TEST(EnemiesRunTest, WalkersTurnAtPlatformWallsKeepPushingAgainstOthersAndStartWithin14) {
  EnemyRun walls;
  ASSERT_EQ(walls.Play(Fixture("walls"), 120, {"Enemies/Turner", "Enemies/Pusher"}).exitCode, 0) << walls.run.output;
  const json& last = walls.steps.back();
  // The positive speed at the end shows that the Turner is heading right, while the Pusher below
  // is held at x 29.4 with its speed near zero.
  EXPECT_FLOAT_EQ(F(W(last, "Enemies/Turner"), "vx"), 3.0f);
  EXPECT_NEAR(F(W(last, "Enemies/Pusher"), "x"), 29.0f + 0.4f, 0.05f);
  EXPECT_NEAR(F(W(last, "Enemies/Pusher"), "vx"), 0.0f, 0.01f);

  EnemyRun reach;
  ASSERT_EQ(reach.Play(Fixture("reach"), 200, {"Enemies/Far"}, "10 axis Horizontal 1\n").exitCode, 0)
      << reach.run.output;
  auto moving = reach.First([](const json& s) { return F(W(s, "Enemies/Far"), "vx") != 0.0f; });
  ASSERT_TRUE(moving);
  ASSERT_GT(*moving, 0u);
  // The frame after the step that brought the player within 14 switched it on.
  const json& before = reach.steps[*moving - 1];
  // This and the next check bracket the crossing: one step before the first movement the gap is at
  // most 14, and a step earlier it is still more than 14.
  EXPECT_LE(F(W(before, "Enemies/Far"), "x") - F(before["player"], "x"), 14.0f);
  const json& earlier = reach.steps[*moving - 2];
  EXPECT_GT(F(W(earlier, "Enemies/Far"), "x") - F(earlier["player"], "x"), 14.0f);
}

TEST(EnemiesRunTest, DragonflyAndCatBlockActWhenThePlayerEntersTheirDetectors) {
  struct Case {
    const char* map;
    const char* path;
    float detectorLeft;  // the player's x when its collider reaches the detector
  };
  for (const Case& c : {Case{"dragonfly", "Enemies/Dragonfly", 14.5f - 2.5f - 0.35f},
                        Case{"cat", "Enemies/Cat Thwomp", 14.5f - 2.5f - 0.35f}}) {
    // A fresh EnemyRun for each map, so the second case does not write into the first one's files.
    EnemyRun r;
    ASSERT_EQ(r.Play(Fixture(c.map), 150, {c.path}, "0 axis Horizontal 1\n").exitCode, 0) << r.run.output;
    auto moved = r.First([&](const json& s) {
      // Adding the absolute speeds catches a start along either axis, and opposite signs cannot
      // cancel out.
      return std::fabs(F(W(s, c.path), "vx")) + std::fabs(F(W(s, c.path), "vy")) > 0.01f;
    });
    ASSERT_TRUE(moved) << c.map;
    ASSERT_GT(*moved, 0u);
    // Hanging still until then; it starts within two steps of the player's entry.
    EXPECT_NEAR(F(W(r.steps[*moved - 1], c.path), "y"), 7.0f, 1e-3) << c.map;
    // Both cases expect the player at x = 14.5 - 2.5 - 0.35 = 11.65 when the enemy starts.
    EXPECT_NEAR(F(r.steps[*moved]["player"], "x"), c.detectorLeft, 0.3f) << c.map;
    EXPECT_LT(F(W(r.steps[*moved + 40], c.path), "y"), 6.0f) << c.map << " comes down";
  }
}

TEST(EnemiesRunTest, CloudAndFalseStarShowTheirMonsterFaceWhenThePlayerTouchesThem) {
  // Walking under the cloud touches only the star; jumping under it touches the cloud.
  EnemyRun walk;
  ASSERT_EQ(walk.Play(Fixture("monsters"), 200, {}, "0 axis Horizontal 1\n").exitCode, 0) << walk.run.output;
  const json walked = walk.Dump();
  EXPECT_EQ(DumpedSprite(walked, "Cloud Evil"), "enemies/cloud_evil_cloud");
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the sprite name free.
  EXPECT_EQ(DumpedSprite(walked, "Starman Troll").rfind("enemies/starman_troll_monster", 0), 0u);
  EXPECT_EQ(walk.Lives(), 2) << "both kill on any touch";

  EnemyRun jump;
  // Jump is pressed at frame 60 and never released. A separate run is needed because the first
  // touch already costs a life.
  ASSERT_EQ(jump.Play(Fixture("monsters"), 200, {}, "0 axis Horizontal 1\n60 hold Jump\n").exitCode, 0)
      << jump.run.output;
  const json jumped = jump.Dump();
  EXPECT_EQ(DumpedSprite(jumped, "Cloud Evil").rfind("enemies/cloud_evil_monster", 0), 0u);
  EXPECT_EQ(DumpedSprite(jumped, "Starman Troll").rfind("enemies/starman_troll_star", 0), 0u);
}

TEST(EnemiesRunTest, TheEnemiesSceneLoadsWithEveryEnemyAndRunsWithoutErrors) {
  EnemyRun r;
  const std::vector<std::string> enemies = {
      "Enemies/Ghost",         "Enemies/Rocket Ghost",  "Enemies/Shelled Ghost", "Enemies/Spiked Ghost",
      "Enemies/Seal Ghost",    "Enemies/Flying Mirro",  "Enemies/Dragonfly",     "Enemies/Cat Thwomp",
      "Enemies/Cloud Evil",    "Enemies/Starman Troll", "Enemies/Poisonous Mushroom",
      "Enemies/Taska Bear",    "Enemies/Robot"};
  ASSERT_EQ(r.Play("Enemies", 120, enemies).exitCode, 0) << r.run.output;
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(r.ErrorLogs().empty()) << r.ErrorLogs().front();
  for (const auto& path : enemies) EXPECT_TRUE(W(r.steps.back(), path)["exists"].get<bool>()) << path;
  EXPECT_EQ(W(r.steps.back(), "Enemies/Robot")["layer"], "3rd Part Enemy");
  EXPECT_EQ(W(r.steps.back(), "Enemies/Spiked Ghost")["tag"], "Enemy/Immortal");
}

}  // namespace
