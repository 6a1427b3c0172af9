// End-to-end runs of the fire bar, the vertical patrol, the spawn plane and the
// eruption plane in small fixture levels, read through the trace (with
// --watch) and the scene dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/hazards/";

struct HazardRun {
  std::string dir = test::TempDir("underfoot-hazards");
  test::GameRun result;
  json dump;

  HazardRun(const std::string& map, int frames, int fps, std::vector<std::string> watch, const std::string& input = "") {
    const std::string trace = dir + "/trace.jsonl", script = dir + "/input.txt", dumpPath = dir + "/dump.json";
    test::WriteFile(script, input);
    std::vector<std::string> args{"--headless",      "--scene-file", FIXTURES + map,  "--frames",
                                  std::to_string(frames), "--fps",  std::to_string(fps), "--prefs",
                                  dir + "/prefs.sqlite3", "--trace", trace, "--input", script, "--dump-scene", dumpPath};
    for (auto& w : watch) args.insert(args.end(), {"--watch", w});
    result = test::RunGame(args, trace);
    std::ifstream in(dumpPath);
    dump = json::parse(in, nullptr, false);
  }

  /// Every dumped entity, depth first.
  void Each(const std::function<void(const json&)>& f) const {
    std::function<void(const json&)> walk = [&](const json& e) {
      f(e);
      for (auto& c : e["children"]) walk(c);
    };
    for (auto& e : dump["entities"]) walk(e);
  }
};

TEST(HazardsRunTest, FireBarTurnsFromTheFrameAfterThePlayerIsNear) {
  // The player starts 9 units from the bar: the first frame switches it on.
  HazardRun run("hazard_room.tmx", 200, 60, {});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  int balls = -1;
  float rotation = 0;
  run.Each([&](const json& e) {
    if (e["path"] == "Hazards/Firebar") {
      balls = static_cast<int>(e["children"].size());
      rotation = e["rotation"].get<float>();
    }
  });
  EXPECT_EQ(balls, 6);
  // The physics step turns it (50 a second): within one step's turn of 75 degrees a second.
  EXPECT_NEAR(rotation, 75.0f * 199 / 60, 75.0f * 0.02f + 1e-2f);
}

TEST(HazardsRunTest, SpawnPlaneReleasesWhenThePlayerWalksInAndGoes) {
  HazardRun run("hazard_room.tmx", 120, 60, {"Hazards/Spawn Plane", "Ghost"}, "0 axis Horizontal 1\n40 axis Horizontal 0\n");
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  auto steps = run.result.Steps();
  size_t inside = 0, released = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!inside && steps[i]["player"]["x"].get<float>() + 0.35f >= 5.0f) inside = i;  // the plane's left edge
    if (!released && steps[i]["watch"]["Ghost"]["exists"].get<bool>()) released = i;
  }
  ASSERT_GT(inside, 0u);
  ASSERT_GT(released, 0u) << "no walker came";
  // The overlap is reported after the step that makes it, the wave comes on the next step.
  EXPECT_GE(released, inside + 1);
  EXPECT_LE(released, inside + 2);
  EXPECT_TRUE(steps[released]["watch"]["Hazards/Spawn Plane"]["exists"].get<bool>());
  EXPECT_FALSE(steps[released + 1]["watch"]["Hazards/Spawn Plane"]["exists"].get<bool>()) << "one wave, then it goes";
  // The copy walks the plane's way (right), the template's default being left.
  EXPECT_GT(steps.back()["watch"]["Ghost"]["x"].get<float>(), steps[released]["watch"]["Ghost"]["x"].get<float>() + 1);
}

TEST(HazardsRunTest, VerticalPatrolRisesAtTheSameSpeedAtEveryFrameRate) {
  for (int fps : {30, 60, 144}) {
    // Walking right brings the player within 14 units of the platform.
    HazardRun run("hazard_room.tmx", fps * 3, fps, {"Hazards/Rising Platform"}, "0 axis Horizontal 1\n");
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    int started = -1, gone = -1, midFrame = -1, lateFrame = -1;
    float midY = 0, lateY = 0;
    for (auto& s : run.result.Steps()) {
      const json& w = s["watch"]["Hazards/Rising Platform"];
      const int frame = s["frame"].get<int>();
      if (!w["exists"].get<bool>()) {
        if (gone < 0 && started >= 0) gone = frame;
        continue;
      }
      const float y = w["y"].get<float>();
      if (started < 0 && y > 2.5f + 1e-4f) started = frame;
      if (midFrame < 0 && y > 3.5f) midFrame = frame, midY = y;
      if (lateFrame < 0 && y > 7.0f) lateFrame = frame, lateY = y;
    }
    ASSERT_TRUE(started >= 0 && gone >= 0 && lateFrame > midFrame) << fps << " fps";
    EXPECT_NEAR((lateY - midY) / (static_cast<float>(lateFrame - midFrame) / fps), 6.0f, 0.05f) << fps << " fps";
    // 5.5 units at 6 units a second, then removed on the next frame.
    EXPECT_NEAR(static_cast<float>(gone - started) / fps, 5.5f / 6.0f, 0.05f) << fps << " fps";
  }
}

TEST(HazardsRunTest, EruptionPlaneStaysBoundedOverTenMinutesWithThePlayerInIt) {
  HazardRun run("eruption.tmx", 36000, 60, {"Hazards/Eruption Plane"});
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  auto steps = run.result.Steps();
  ASSERT_EQ(steps.size(), 30000u);
  EXPECT_TRUE(steps.back()["watch"]["Hazards/Eruption Plane"]["active"].get<bool>());
  EXPECT_NEAR(steps.back()["player"]["x"].get<float>(), 10.0f, 1e-3f) << "the player stood in it all along";
  int entities = 0, fireballs = 0;
  run.Each([&](const json& e) {
    ++entities;
    if (e["name"] == "Fireball") ++fireballs;
  });
  EXPECT_GT(fireballs, 0) << "still erupting";
  EXPECT_LE(fireballs, 12) << "thrown projectiles clear themselves away";
  EXPECT_LT(entities, 80);
}

}  // namespace

namespace {

TEST(LiftsRunTest, ReleasesAtItsPaceAndRemovesEachPlatformTheFrameAfterItsStop) {
  // The player stands still 19 units from the rising shaft, outside its area:
  // the shaft starts at once, at the normal pace (1.05 s, 0.104 units a frame).
  const std::string dir = test::TempDir("underfoot-lifts");
  const std::string trace = dir + "/trace.jsonl";
  test::GameRun r = test::RunGame({"--headless", "--scene", "Lifts", "--frames", "200", "--prefs", dir + "/prefs.sqlite3",
                                   "--trace", trace, "--watch", "PatrolVertical"},
                                  trace);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int firstSeen = -1, reachedStop = -1, nextSeen = -1;
  float nextY = 0;
  for (auto& s : r.Steps()) {
    const json& w = s["watch"]["PatrolVertical"];
    const int frame = s["frame"].get<int>();
    if (!w["exists"].get<bool>()) continue;
    const float y = w["y"].get<float>();
    if (firstSeen < 0) firstSeen = frame;
    if (reachedStop < 0 && y >= 12) reachedStop = frame;
    if (reachedStop >= 0 && nextSeen < 0 && y < 12) nextSeen = frame, nextY = y;  // the oldest is now the second
  }
  // Released 0.525 s after the first frame (frame numbers count from 0; steps are written before that frame's update).
  EXPECT_NEAR(firstSeen, 0.525f * 60, 2) << "the first platform";
  ASSERT_GT(reachedStop, 0);
  EXPECT_LE(nextSeen - reachedStop, 2) << "removed on the next frame";
  // The second came 1.05 s after the first: its age tells when.
  const float secondReleased = nextSeen - nextY / 0.104f;
  EXPECT_NEAR(secondReleased - firstSeen, 1.05f * 60, 2);
}

}  // namespace
