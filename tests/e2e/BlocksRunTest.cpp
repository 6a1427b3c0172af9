// Blocks and items in the real game binary: small fixture levels played
// headless with scripted input, read through the trace (with watched
// entities) and the scene dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

std::string Fixture(const std::string& name) { return std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/blocks/" + name; }

// Play must run first: it fills run from the trace and dump from the final scene, and the readers
// below work from those two. Series follows an entity over time, while Entity and Component show
// how it stood at the end.
struct BlocksRun {
  std::string dir = test::TempDir("underfoot-blocks");
  GameRun run;
  json dump;

  /// Plays a fixture level for `frames` frames with the input script, watching the entities named.
  void Play(const std::string& map, int frames, const std::string& input, const std::vector<std::string>& watch) {
    const std::string script = dir + "/input.txt", trace = dir + "/trace.jsonl", scene = dir + "/scene.json";
    test::WriteFile(script, input);
    std::vector<std::string> args = {"--headless", "--scene-file", Fixture(map), "--frames", std::to_string(frames),
                                     "--prefs", dir + "/prefs.sqlite3", "--input", script, "--trace", trace,
                                     "--dump-scene", scene};
    for (auto& w : watch) args.insert(args.end(), {"--watch", w});
    run = test::RunGame(args, trace);
    // A failed ASSERT leaves Play but not the test that called it; dump then stays null.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream f(scene);
    dump = json::parse(f, nullptr, false);
  }
  /// The watched entity's state at each physics step.
  std::vector<json> Series(const std::string& name) const {
    // One entry for each physics step, so the same index means the same moment for all watched
    // entities.
    std::vector<json> out;
    for (auto& s : run.Steps()) out.push_back(s["watch"][name]);
    return out;
  }
  /// Entities of the scene dump, depth first.
  std::vector<json> Entities() const {
    std::vector<json> out;
    std::function<void(const json&)> walk = [&](const json& e) {
      out.push_back(e);
      for (auto& c : e["children"]) walk(c);
    };
    for (auto& e : dump["entities"]) walk(e);
    return out;
  }
  /// The fields of the entity's component of that type (null if it has none).
  static json Component(const json& entity, const std::string& type) {
    // Entity returns null for a name it does not find; this lets its result be passed in
    // unchecked.
    if (!entity.is_object()) return json();
    for (auto& c : entity["components"])
      if (c["type"] == type) return c["fields"];
    return json();
  }
  json Entity(const std::string& name) const {
    for (auto& e : Entities())
      if (e["name"] == name) return e;
    return json();
  }
};

bool Exists(const json& w) { return w.value("exists", false); }
bool Active(const json& w) { return Exists(w) && w.value("active", false); }

/// First step index at which `pred` holds, or -1.
int FirstStep(const std::vector<json>& series, const std::function<bool(const json&)>& pred, size_t from = 0) {
  // The index returned counts from the start of the series, not from `from`.
  for (size_t i = from; i < series.size(); ++i)
    if (pred(series[i])) return static_cast<int>(i);
  return -1;
}

/// Jumps with the button held for 10 frames, one jump every 60 frames from `first`.
std::string Jumps(int count, int first = 20) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    // With the default start, two jumps press at frames 20 and 80 and release at 30 and 90.
    const int at = first + 60 * i;
    s += std::to_string(at) + " hold Jump\n" + std::to_string(at + 10) + " release Jump\n";
  }
  return s;
}

// The jumps press at frames 20, 80, 140 and 200. Each content must exist but be inactive at first,
// turn active above the block at y 5 and fly upward; the fourth jump has nothing left to give and
// shows only in the bounce count.
TEST(BlocksRunTest, ThreeJumpsReleaseThreeContentsInOrderAndAFourthOnlyBounces) {
  BlocksRun r;
  r.Play("question.tmx", 280, Jumps(4), {"Triple", "First", "Second", "Third"});
  auto block = r.Series("Triple");
  std::vector<int> released;
  for (const char* name : {"First", "Second", "Third"}) {
    auto s = r.Series(name);
    released.push_back(FirstStep(s, Active));
    ASSERT_GE(released.back(), 0) << name << " never came out";
    EXPECT_TRUE(Exists(s.front()) && !Active(s.front())) << name << " waits inside the block";
    const json& out = s[static_cast<size_t>(released.back())];
    EXPECT_NEAR(out["x"].get<float>(), 3.0f, 1e-3f);
    // At launch speed 8 one step of 0.02 s already moves a content 0.16, which the tolerance of
    // 0.21 takes in.
    EXPECT_NEAR(out["y"].get<float>(), 6.0f, 0.21f) << name << " comes out on top of the block";
    // Launched at (0, 8) in its first active frame; one step of gravity later:
    EXPECT_GT(s[static_cast<size_t>(released.back()) + 1]["vy"].get<float>(), 7.0f) << name << " pops up";
  }
  EXPECT_LT(released[0], released[1]);
  EXPECT_LT(released[1], released[2]);
  // Jumps 60 frames apart are one second, or 50 steps of 0.02 s, so the contents should come about
  // 50 steps apart.
  EXPECT_GT(released[1] - released[0], 40) << "one content per jump";

  // Each jump bounces the block 0.5 up and back; four jumps, four bounces.
  int bounces = 0;
  bool up = false;
  float top = 0;
  for (auto& b : block) {
    const float y = b["y"].get<float>();
    top = std::max(top, y);
    // Two thresholds keep a bounce from being counted twice: it counts on rising past 5.45, and
    // the next can count only after the block is back below 5.0001.
    if (!up && y > 5.45f) ++bounces, up = true;
    if (up && y < 5.0001f) up = false;
  }
  EXPECT_EQ(bounces, 4);
  EXPECT_NEAR(top, 5.5f, 1e-3f);
  EXPECT_NEAR(block.back()["y"].get<float>(), 5.0f, 1e-4f);
  // The block coins are gone one sound length (0.67 s) after they popped.
  auto first = r.Series("First");
  const int gone = FirstStep(first, [](const json& w) { return !Exists(w); });
  // 0.67 s is about 33 steps; the tolerance of 0.05 s allows some two and a half either way.
  EXPECT_NEAR((gone - released[0]) * 0.02f, 0.67f, 0.05f);
}

// The walk from frame 40 to 108 takes the player through "Beside" and on to a place under "Found",
// where the jump at frame 170 is made.
TEST(BlocksRunTest, AHiddenBlockLetsThePlayerThroughFromAboveAndBesideAndStopsAJumpFromBelow) {
  BlocksRun r;
  r.Play("hidden.tmx", 230, "40 axis Horizontal 1\n108 axis Horizontal 0\n170 hold Jump\n180 release Jump\n",
         {"Above", "Beside", "Found", "Prize"});
  auto steps = r.run.Steps();
  // Spawned over "Above": fell through it onto the ground.
  const int landed = FirstStep(steps, [](const json& s) { return s["player"]["grounded"].get<bool>(); });
  // Checked first, because -1 would turn into a huge index in the cast below.
  ASSERT_GE(landed, 0);
  EXPECT_NEAR(steps[static_cast<size_t>(landed)]["player"]["y"].get<float>(), 2.5f, 0.06f);
  // Walked through "Beside" (x 6.5 to 7.5) without being stopped.
  float maxX = 0;
  for (auto& s : steps) maxX = std::max(maxX, s["player"]["x"].get<float>());
  EXPECT_GT(maxX, 9.0f);
  for (const char* name : {"Above", "Beside"}) EXPECT_EQ(r.Series(name).back()["layer"], "Player Detector") << name;
  // The jump under "Found" is stopped by it; the block shows and gives its coin.
  float peak = 0;
  // Step 150 is 3 s, or frame 180, ten frames into the jump; starting there leaves out the height
  // of the spawn fall.
  for (size_t i = 150; i < steps.size(); ++i) peak = std::max(peak, steps[i]["player"]["y"].get<float>());
  EXPECT_LT(peak, 4.6f) << "a free jump would rise about 4 tiles";
  auto found = r.Series("Found");
  EXPECT_EQ(found.back()["layer"], "Ground");
  EXPECT_GE(FirstStep(r.Series("Prize"), Active), 0);
  const json foundEntity = r.Entity("Found");
  for (auto& c : foundEntity["components"]) {
    if (c["type"] == "SpriteRenderer") {
      EXPECT_TRUE(c["enabled"].get<bool>()) << "drawn once found";
    }
  }
}

// The jump at frame 20 strikes "Bump"; the walk from 60 to 117 then brings the player under
// "Breaks" for the jump at 150.
TEST(BlocksRunTest, ABrickBumpsUpAndBackAndABreakableOneLeavesFourPiecesThatGo) {
  const std::string input = "20 hold Jump\n30 release Jump\n60 axis Horizontal 1\n117 axis Horizontal 0\n"
                            "150 hold Jump\n160 release Jump\n";
  BlocksRun r;
  r.Play("bricks.tmx", 230, input, {"Bump", "Breaks", "PieceBlock"});
  auto bump = r.Series("Bump");
  float top = 0;
  for (auto& b : bump) top = std::max(top, b["y"].get<float>());
  EXPECT_NEAR(top, 5.5f, 1e-3f);
  EXPECT_NEAR(bump.back()["y"].get<float>(), 5.0f, 1e-4f);

  auto piece = r.Series("PieceBlock");
  // The piece exists only once the block breaks, so its first step marks the break.
  const int born = FirstStep(piece, Exists);
  ASSERT_GE(born, 0);
  EXPECT_NEAR(piece[static_cast<size_t>(born)]["vx"].get<float>(), 3.0f, 1e-3f);
  EXPECT_NEAR(piece[static_cast<size_t>(born)]["vy"].get<float>(), 12.0f, 0.01f);
  EXPECT_FALSE(Exists(r.Series("Breaks")[static_cast<size_t>(born) + 1]));
  const int gone = FirstStep(piece, [](const json& w) { return !Exists(w); }, static_cast<size_t>(born));
  EXPECT_NEAR((gone - born) * 0.02f, 0.35f, 0.05f) << "the pieces go when the break sound ends";

  // Stopped a few frames after the break: four pieces fly.
  BlocksRun early;
  // The run ends 15 frames after the jump is pressed at 150. Pieces last 0.35 s, or 21 frames, so
  // none should be gone yet.
  early.Play("bricks.tmx", 165, input, {});
  int pieces = 0;
  for (auto& e : early.Entities()) pieces += e["name"] == "PieceBlock";
  EXPECT_EQ(pieces, 4);
}

TEST(BlocksRunTest, ASmallPlayerBreaksABlockByStandingOnItAndAGrownOneByWalkingIntoIt) {
  BlocksRun r;
  r.Play("breakable.tmx", 200, "100 axis Horizontal 1\n", {"Stand To Break", "Small Wall", "Mushroom"});
  const int stood = FirstStep(r.Series("Stand To Break"), [](const json& w) { return !Exists(w); });
  const int grew = FirstStep(r.Series("Mushroom"), [](const json& w) { return !Exists(w); });
  const int wall = FirstStep(r.Series("Small Wall"), [](const json& w) { return !Exists(w); });
  ASSERT_GE(stood, 0) << "the small player standing on it breaks it";
  ASSERT_GE(grew, 0) << "the mushroom reached the player";
  ASSERT_GE(wall, 0) << "the grown player walks through the wall";
  // This order is the proof: the first block broke before the player grew, the wall only after.
  EXPECT_LT(stood, grew);
  EXPECT_LT(grew, wall);
  EXPECT_EQ(r.Component(r.Entity("Player"), "Player")["isGrowing"], true);
  // Until it was grown, the player stood still beside the wall without breaking it.
  EXPECT_GT(wall, 100);
}

// No input is given: the ghost and the mushroom meet by themselves.
TEST(BlocksRunTest, AGhostThatAteAMushroomBreaksTheBreakableBlockItWalksInto) {
  BlocksRun r;
  r.Play("ghost.tmx", 200, "", {"Breakable", "Mushroom", "Ghost"});
  const int eaten = FirstStep(r.Series("Mushroom"), [](const json& w) { return !Exists(w); });
  const int broken = FirstStep(r.Series("Breakable"), [](const json& w) { return !Exists(w); });
  ASSERT_GE(eaten, 0);
  ASSERT_GE(broken, 0);
  EXPECT_LT(eaten, broken);
  // Read five steps, or 0.1 s, after the break; a positive speed means it is moving right.
  EXPECT_GT(r.Series("Ghost")[static_cast<size_t>(broken) + 5]["vx"].get<float>(), 0) << "it turned back";
}

TEST(BlocksRunTest, UsedBlocksAnswerEnemiesAndAHiddenOneAppearsForTheFirstEnemyNear) {
  BlocksRun r;
  r.Play("used.tmx", 360, "", {"Bumped", "Appears", "Rolling Only"});
  // Starts at the rest position, so it stays 8 if nothing pushes the block, and the check fails.
  float least = 8;
  for (auto& b : r.Series("Bumped")) least = std::min(least, b["x"].get<float>());
  EXPECT_NEAR(least, 7.75f, 1e-3f) << "a walker striking its right side pushes it 0.25 to the left";
  EXPECT_NEAR(r.Series("Bumped").back()["x"].get<float>(), 8.0f, 1e-4f);
  auto appears = r.Series("Appears");
  // The layer tells the two states apart: "Enemy Detector" while the block waits, "Ground" once it
  // has appeared.
  EXPECT_EQ(appears.front()["layer"], "Enemy Detector");
  EXPECT_EQ(appears.back()["layer"], "Ground");
  float most = 0;
  for (auto& a : appears) most = std::max(most, a["x"].get<float>());
  EXPECT_NEAR(most, 22.25f, 1e-3f) << "once there it is solid: the walker bumps it";
  // Walkers passed through the block that waits for a rolling shell.
  EXPECT_EQ(r.Series("Rolling Only").back()["layer"], "Enemy Detector");
}

TEST(BlocksRunTest, AnOnOffBlockTogglesOnEveryHitFromBelow) {
  auto spriteAfter = [](int jumps) {
    BlocksRun r;
    // The run ends 90 frames after the last jump is pressed, so its hit is over when the scene is
    // dumped: two jumps press at 20 and 80, and the run has 170 frames.
    r.Play("onoff.tmx", 20 + 60 * jumps + 30, Jumps(jumps), {});
    return r.Component(r.Entity("Switch"), "SpriteRenderer").value("sprite", std::string("none"));
  };
  EXPECT_EQ(spriteAfter(0), "blocks/off_block");
  EXPECT_EQ(spriteAfter(1), "blocks/on_block");
  EXPECT_EQ(spriteAfter(2), "blocks/off_block");
}

TEST(BlocksRunTest, AFireBarSwitchSwapsThreeAndFiveBallsAndBack) {
  auto ballsAfter = [](int jumps) {
    BlocksRun r;
    r.Play("firebar.tmx", 20 + 60 * jumps + 30, Jumps(jumps), {});
    // The order is left field, left children, right field, right children, so {5, 5, 3, 3} means
    // five balls on the left and three on the right.
    std::vector<int> out;
    for (const char* bar : {"Left Bar", "Right Bar"}) {
      out.push_back(r.Component(r.Entity(bar), "Firebar").value("numberOfBalls", -1));
      // Counting the children as well checks that the balls really there match the number in the
      // field.
      out.push_back(static_cast<int>(r.Entity(bar)["children"].size()));
    }
    return out;
  };
  EXPECT_EQ(ballsAfter(1), (std::vector<int>{5, 5, 3, 3}));
  EXPECT_EQ(ballsAfter(2), (std::vector<int>{3, 3, 5, 5}));
}

TEST(BlocksRunTest, APSwitchTurnsARowOfBricksIntoCollectibleCoinsAndKeepsWhatShowsNothing) {
  BlocksRun r;
  r.Play("pswitch.tmx", 140, "10 axis Horizontal 1\n", {"Loose Coin"});
  // The loose coin on the way was taken by touch, without stopping the player.
  EXPECT_FALSE(Exists(r.Series("Loose Coin").back()));
  std::vector<float> coinsAt;
  for (auto& e : r.Entities()) {
    // Searching with position 0 matches at the start only, so a result of 0 means the name begins
    // with "Brick".
    EXPECT_NE(e["name"].get<std::string>().rfind("Brick", 0), 0u) << "no brick is left";
    const json coin = r.Component(e, "Coin");
    if (coin.is_null()) continue;
    EXPECT_EQ(coin["collectible"], true);
    EXPECT_EQ(e["layer"], "Collectible");
    EXPECT_FLOAT_EQ(e["position"][1].get<float>(), 5.0f);
    coinsAt.push_back(e["position"][0].get<float>());
  }
  // Comparing the whole list also checks that there are exactly three coins and in what order the
  // dump holds them; the loose coin must not be among them.
  EXPECT_EQ(coinsAt, (std::vector<float>{12, 13, 14}));
  EXPECT_FALSE(r.Entity("Label").is_null()) << "the group's entity without a sprite stays";
  EXPECT_FALSE(r.Entity("Row").is_null());
}

TEST(BlocksRunTest, AFireFlowerStartsItsEruptionPlaneAndAGreenBallHurriesIt) {
  // Each call plays the level afresh for a number of frames and returns the plane's fields at the
  // end, so the three calls are three moments of the same walk.
  auto plane = [](int frames) {
    BlocksRun r;
    r.Play("flower.tmx", frames, "10 axis Horizontal 1\n", {"Flower", "Ball"});
    return BlocksRun::Component(r.Entity("Plane"), "EruptionPlane");
  };
  const json before = plane(20);
  EXPECT_FALSE(before["active"].get<bool>());
  const json afterFlower = plane(60);  // the flower at x 6 is taken, the ball at x 10 not yet
  EXPECT_TRUE(afterFlower["active"].get<bool>());
  EXPECT_FLOAT_EQ(afterFlower["wait"].get<float>(), 0.5f);
  const json afterBall = plane(120);
  EXPECT_TRUE(afterBall["active"].get<bool>());
  EXPECT_FLOAT_EQ(afterBall["wait"].get<float>(), 0.1f);
}

}  // namespace
