// End-to-end runs of the real game binary at several frame rates of the
// headless driver: the player's jumps and the flag-pole slide must not depend
// on how many frames fall between two physics steps.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/runtime/";
constexpr float STEP = 0.02f;

struct Input {
  float seconds;
  std::string command;  // "axis Horizontal 1", "hold Jump", ...
};

/// Runs a fixture map for `seconds` at `fps` with input given in seconds (the
/// script counts frames, so each time becomes the frame it falls in).
std::vector<json> RunMap(const std::string& map, int fps, float seconds, const std::vector<Input>& input) {
  const std::string dir = test::TempDir("underfoot-fps");
  std::string script;
  for (const Input& i : input) script += std::to_string(std::lround(i.seconds * fps)) + " " + i.command + "\n";
  test::WriteFile(dir + "/input.txt", script);
  GameRun r = test::RunGame({"--headless", "--scene-file", FIXTURES + map, "--fps", std::to_string(fps), "--frames",
                             std::to_string(std::lround(seconds * fps)), "--prefs", dir + "/prefs.sqlite3", "--trace",
                             dir + "/trace.jsonl", "--input", dir + "/input.txt"},
                            dir + "/trace.jsonl");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<json> players;
  for (const json& s : r.Steps())
    if (s.contains("player")) players.push_back(s["player"]);
  return players;
}

float F(const json& p, const char* key) { return p[key].get<float>(); }

// ---------------------------------------------------------------- jumps

struct Jumps {
  std::vector<float> standingApex;  // rise of a standing jump with the button held, tiles
  std::vector<float> dashLength;    // take-off to landing of a full-speed dash jump, tiles
  std::vector<float> dashSpeed;     // speed at those take-offs
};

// Each kind of jump is made four times, each press one frame later in the
// rhythm of frames and steps than the one before: at a low frame rate one of
// them starts in a frame that runs two physics steps.
constexpr int TRIES = 4;

/// Standing jumps held to the apex, then a run with the dash held and, at
/// full speed, jumps held until the landing, on flat ground.
Jumps MeasureJumps(int fps) {
  std::vector<Input> input;
  const float frame = 1.0f / fps;
  for (int i = 0; i < TRIES; ++i) {
    const float press = 0.5f + 1.5f * i + i * frame;
    input.push_back({press, "hold Jump"});
    input.push_back({press + 1.2f, "release Jump"});
  }
  const float run = 0.5f + 1.5f * TRIES;
  input.push_back({run, "axis Horizontal 1"});
  input.push_back({run, "hold Dash"});
  for (int i = 0; i < TRIES; ++i) {
    const float press = run + 2.0f + 1.3f * i + i * frame;
    input.push_back({press, "hold Jump"});
    input.push_back({press + 1.0f, "release Jump"});
  }
  const auto p = RunMap("flat.tmx", fps, run + 2.0f + 1.3f * TRIES + 0.5f, input);

  Jumps j;
  auto launch = [&](size_t from) {  // first step of a jump at or after `from`
    for (size_t k = std::max<size_t>(from, 1); k < p.size(); ++k)
      if (F(p[k], "vy") > 1.0f) return k;
    return p.size();
  };
  size_t a = 0;
  for (int i = 0; i < TRIES; ++i) {
    a = launch(a);
    if (a >= p.size()) return j;
    const float base = F(p[a - 1], "y");
    float top = base;
    for (size_t k = a; k < std::min(p.size(), a + 60); ++k) top = std::max(top, F(p[k], "y"));
    j.standingApex.push_back(top - base);
    a += 60;  // landed by then
  }
  a = static_cast<size_t>((run + 1.5f) / STEP);
  for (int i = 0; i < TRIES; ++i) {
    a = launch(a);
    if (a >= p.size()) return j;
    const json& takeOff = p[a - 1];
    j.dashSpeed.push_back(F(takeOff, "speed"));
    for (size_t k = a + 1; k < p.size(); ++k)
      if (F(p[k], "vy") <= 0 && F(p[k], "y") <= F(takeOff, "y") + 0.02f) {
        j.dashLength.push_back(F(p[k], "x") - F(takeOff, "x"));
        a = k;
        break;
      }
  }
  return j;
}

const Jumps& AtSixtyFps() {
  static const Jumps reference = MeasureJumps(60);
  return reference;
}

class JumpFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(JumpFrameRateTest, StandingAndDashJumpsMatchTheSixtyFpsFigures) {
  const Jumps& ref = AtSixtyFps();
  ASSERT_EQ(ref.standingApex.size(), static_cast<size_t>(TRIES));
  ASSERT_EQ(ref.dashLength.size(), static_cast<size_t>(TRIES));
  ASSERT_NEAR(ref.standingApex[0], 4.07f, 0.05f) << "the held standing jump at 60 fps";
  ASSERT_GT(ref.dashLength[0], 6.0f) << "the full-speed dash jump at 60 fps";
  const Jumps j = MeasureJumps(GetParam());
  ASSERT_EQ(j.standingApex.size(), static_cast<size_t>(TRIES));
  ASSERT_EQ(j.dashLength.size(), static_cast<size_t>(TRIES));
  for (int i = 0; i < TRIES; ++i) {
    EXPECT_NEAR(j.standingApex[i], ref.standingApex[0], 0.1f) << "standing jump " << i + 1;
    EXPECT_NEAR(j.dashSpeed[i], 9.61f, 1e-3f) << "dash jump " << i + 1 << " starts at full speed";
    EXPECT_NEAR(j.dashLength[i], ref.dashLength[0], 0.1f) << "dash jump " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Fps, JumpFrameRateTest, ::testing::Values(30, 40, 50, 60, 120, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

// ---------------------------------------------------------------- flag pole

// The fixture: ground top at y = 2 and a flag pole standing on it: the pole
// (tagged "Goal/Pole") rises from its foot, a block tagged "Goal/Bottom"
// whose top is at y = 3. The player runs right, jumps onto the pole and
// slides down it.
constexpr float FOOT_TOP = 3.0f;
constexpr float FEET_BELOW_CENTRE = 0.5f;  // the player's circle collider reaches this far down
constexpr float POLE_HOP = 0.8f;

class FlagPoleFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(FlagPoleFrameRateTest, TheSlideRunsAtFiveUnitsASecondAndEndsAtTheFoot) {
  const int fps = GetParam();
  auto p = RunMap("flag_pole.tmx", fps, 4.0f, {{0.5f, "axis Horizontal 1"}, {1.5f, "hold Jump"}});
  // On the pole the player hangs still in the air: frozen input, no velocity.
  size_t grab = 0;
  for (size_t k = 10; k < p.size() && !grab; ++k)
    if (!p[k]["grounded"].template get<bool>() && F(p[k], "speed") == 0 && F(p[k], "vx") == 0 && F(p[k], "vy") == 0) grab = k;
  ASSERT_GT(grab, 0u) << "the player never grabbed the pole";
  const float poleX = F(p[grab], "x");
  size_t hop = grab + 1;
  float lowest = F(p[grab], "y");
  for (; hop < p.size() && F(p[hop], "x") == poleX; ++hop) lowest = std::min(lowest, F(p[hop], "y"));
  ASSERT_LT(hop, p.size()) << fps << " fps: the slide never ended (lowest y " << lowest << ")";

  EXPECT_NEAR(F(p[hop], "x") - poleX, POLE_HOP, 1e-3f) << "hops off to the side of the pole";
  const float end = F(p[hop], "y");
  // Nothing stops a kinematic move, so the slide ends within one step's
  // travel (at most two frames' moves, 1/6 of a unit at 30 fps) past the
  // height at which the feet touch the foot.
  EXPECT_LE(end, FOOT_TOP + FEET_BELOW_CENTRE + 0.02f) << fps << " fps: ended above the foot";
  EXPECT_GE(end, FOOT_TOP + FEET_BELOW_CENTRE - 0.17f) << fps << " fps: slid into the foot";
  EXPECT_GE(lowest, end - 1e-4f) << "never slid past the foot";
  const float speed = (F(p[grab], "y") - end) / ((hop - grab) * STEP);
  EXPECT_NEAR(speed, 5.0f, 0.2f) << fps << " fps";

  // Then the walk to the castle, without grabbing the pole again.
  bool walks = false;
  for (size_t k = hop + 1; k < std::min(p.size(), hop + 30); ++k) {
    walks |= std::fabs(F(p[k], "vx") - 5.86f) < 1e-3f;
    EXPECT_LT(F(p[k], "x") - F(p[k - 1], "x"), 0.2f) << "step " << k - hop << " after the hop: a second hop";
    EXPECT_LT(F(p[k], "y"), end + 0.15f) << "step " << k - hop << " after the hop: lifted onto the pole again";
  }
  EXPECT_TRUE(walks);
}

INSTANTIATE_TEST_SUITE_P(Fps, FlagPoleFrameRateTest, ::testing::Values(30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
