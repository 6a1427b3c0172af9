// End-to-end runs of the shelled ghost kicked into bricks: the real binary on a
// small map, read through the trace with the helmet and both bricks watched.
// The ghost is placed with its walker off, so a kicked helmet has to start
// rolling on its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

const std::string kHelmet = "Enemies/Shelled Ghost";
const std::string kBreaks = "Blocks/Breaks";  // can break from the side, right of the ghost
const std::string kBumps = "Blocks/Bumps";    // plain brick, left of the ghost

struct HelmetRun {
  std::string dir = test::TempDir("underfoot-helmet");
  std::vector<json> steps;
  test::GameRun run;

  void Play(int frames, const std::string& input) {
    const std::string trace = dir + "/trace.jsonl", script = dir + "/input.txt";
    test::WriteFile(script, input);
    run = test::RunGame({"--headless", "--frames", std::to_string(frames), "--prefs", dir + "/prefs.sqlite3",
                         "--scene-file", std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/helmet/bricks.tmx",
                         "--input", script, "--trace", trace, "--watch", kHelmet, "--watch", kBreaks, "--watch",
                         kBumps},
                        trace);
    steps = run.Steps();
  }
  std::optional<size_t> First(const std::function<bool(const json&)>& pred, size_t from = 0) const {
    for (size_t i = from; i < steps.size(); ++i)
      if (pred(steps[i])) return i;
    return std::nullopt;
  }
  const json& W(size_t step, const std::string& path) const { return steps[step]["watch"][path]; }
  float F(size_t step, const std::string& path, const char* key) const { return W(step, path)[key].get<float>(); }
  float Player(size_t step, const char* key) const { return steps[step]["player"][key].get<float>(); }
};

TEST(HelmetRunTest, AKickedHelmetBreaksASideBreakableBrickAndBumpsAPlainOne) {
  // Kicked by a stomp: the player drops onto the ghost, the bounce lands on
  // the still helmet and kicks it the way the player faces (right).
  {
    HelmetRun r;
    r.Play(130, "");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    auto still = r.First([](const json& s) { return s["watch"][kHelmet]["tag"] == "Enemy/Shrinking"; });
    ASSERT_TRUE(still);
    std::optional<size_t> rolling;
    for (size_t i = *still; i < r.steps.size() && !rolling; ++i)
      if (r.F(i, kHelmet, "vx") > 9.9f) rolling = i;
    ASSERT_TRUE(rolling) << "the stomped still helmet never started rolling";
    EXPECT_GT(r.Player(*rolling, "vy"), 10.0f) << "kicked by the landing, the player bounces";
    ASSERT_LT(*rolling + 20, r.steps.size());
    EXPECT_NEAR(r.F(*rolling + 20, kHelmet, "x") - r.F(*rolling, kHelmet, "x"), 4.0f, 0.2f) << "0.4 s at 10";
    EXPECT_EQ(r.W(*rolling + 20, kHelmet)["tag"], "Enemy/Rolling");

    auto broken = r.First([](const json& s) { return !s["watch"][kBreaks]["exists"].get<bool>(); }, *rolling);
    ASSERT_TRUE(broken) << "the rolling helmet did not break the brick";
    EXPECT_NEAR(r.F(*broken - 1, kHelmet, "x"), 20.5f - 0.5f - 0.4f, 0.25f) << "broken by the helmet's touch";
    // The brick is a platform wall too: the helmet turns back from it.
    EXPECT_LT(r.F(r.steps.size() - 1, kHelmet, "vx"), -9.9f);
    EXPECT_TRUE(r.W(r.steps.size() - 1, kBumps)["exists"].get<bool>());
  }

  // Kicked by a side touch: after the stomp the player steers right, lands
  // beside the still helmet and walks left into it, which rolls it left into
  // the plain brick.
  {
    HelmetRun r;
    r.Play(125, "16 axis Horizontal 1\n40 axis Horizontal -1\n");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    auto still = r.First([](const json& s) { return s["watch"][kHelmet]["tag"] == "Enemy/Shrinking"; });
    ASSERT_TRUE(still);
    std::optional<size_t> rolling;
    for (size_t i = *still; i < r.steps.size() && !rolling; ++i)
      if (r.F(i, kHelmet, "vx") < -9.9f) rolling = i;
    ASSERT_TRUE(rolling) << "the touched still helmet never started rolling";
    EXPECT_GT(r.Player(*rolling, "x"), r.F(*rolling, kHelmet, "x")) << "touched from the right";
    EXPECT_FLOAT_EQ(r.Player(*rolling, "vy"), 0.0f) << "a touch on the ground, not a stomp";

    float lowest = 3.5f;
    for (size_t i = *rolling; i < r.steps.size(); ++i) lowest = std::min(lowest, r.F(i, kBumps, "x"));
    EXPECT_NEAR(lowest, 3.5f - 0.25f, 0.02f) << "bumped 0.25 away from the helmet";
    EXPECT_NEAR(r.F(r.steps.size() - 1, kBumps, "x"), 3.5f, 0.02f) << "and back";
    EXPECT_TRUE(r.W(r.steps.size() - 1, kBumps)["exists"].get<bool>()) << "a plain brick is not broken";
    EXPECT_GT(r.F(r.steps.size() - 1, kHelmet, "vx"), 9.9f) << "turned back from the brick";
    EXPECT_TRUE(r.W(r.steps.size() - 1, kBreaks)["exists"].get<bool>());
  }
}

}  // namespace
