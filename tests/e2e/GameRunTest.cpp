// End-to-end runs of the real game binary, headless, with scripted input;
// the checks read its trace, its scene dump and its preference store.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;
using test::RunGame;

namespace {

// Maps loaded with --scene-file still run under a scene name: this one shows up as "World 09" in
// the trace, and its preference keys start with World09.
const std::string PIT_LEVEL = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/pit.tmx";

using test::GameSession;

TEST(GameRunTest, SandboxRunAndJumpShowInTheTrace) {
  GameSession run;
  GameRun r = run.Play({"--scene", "Sandbox", "--frames", "240"},
                       "0 axis Horizontal 1\n"
                       "120 hold Jump\n"
                       "150 release Jump\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.SceneNames(), std::vector<std::string>{"Sandbox"});
  auto steps = r.Steps();
  // Has to stop the test on failure, because front() on an empty vector is undefined. It also
  // leaves room for the whole jump script, whose last command falls in frame 150.
  ASSERT_GT(steps.size(), 150u);
  const json& first = steps.front()["player"];
  // Steering from rest starts at the walking base speed.
  EXPECT_FLOAT_EQ(first["speed"].get<float>(), 2.0f);
  float startY = first["y"], maxY = startY, lastX = first["x"];
  bool jumped = false;
  for (auto& s : steps) {
    const json& p = s["player"];
    // The first pass compares the first step with itself; the small slack lets equal positions and
    // float rounding through.
    EXPECT_GE(p["x"].get<float>() + 1e-4f, lastX) << "the player never moves back while steering right";
    lastX = p["x"];
    maxY = std::max(maxY, p["y"].get<float>());
    jumped |= p["jumping"].get<bool>();
    EXPECT_EQ(p["scaleX"].get<float>(), 1.0f);
    EXPECT_TRUE(s.contains("camera"));
  }
  EXPECT_TRUE(jumped);
  EXPECT_GT(maxY - startY, 2.5f) << "a held jump rises several tiles";
  EXPECT_GT(lastX, first["x"].get<float>() + 10.0f);
}

TEST(GameRunTest, MenuPlayButtonLoadsWorldOneWithFirstLaunchRecords) {
  GameSession run;
  GameRun r = run.Play({"--scene", "Main Menu", "--frames", "30"}, "10 click World 01/Play Button\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.SceneNames(), (std::vector<std::string>{"Main Menu", "World 01"}));
  // The object is not const, so looking up a missing key yields null. The comparison then fails as
  // an ordinary expectation instead of ending the test.
  json prefs = run.Prefs();
  EXPECT_EQ(prefs["World01spawnScene"], "World 01");
  EXPECT_EQ(prefs["World01loadScene"], "World 01");
  EXPECT_EQ(prefs["World01Lives"], 3);
  EXPECT_EQ(prefs["World01SpawnFrom"], "point");
  EXPECT_EQ(prefs["World01SpawnPointIdx"], 0);
  EXPECT_EQ(prefs["World01SpawnPipeIdx"], 0);
}

// Two runs share one walk. The first stops at frame 470 to inspect the saved values and the dumped
// scene with the panel up; the second repeats the walk and goes on from that frame with "Submit".
TEST(GameRunTest, FallIntoThePitRestartsAtTheCheckpointReached) {
  GameSession run;
  // Walk right past the checkpoint into the pit; the restart panel comes 2 s
  // plus the death sound after the death; "Submit" then restarts.
  const std::string walk = "0 axis Horizontal 1\n";
  std::string dump = run.dir + "/scene.json";
  GameRun panel = run.Play({"--scene-file", PIT_LEVEL, "--frames", "470", "--dump-scene", dump}, walk);
  ASSERT_EQ(panel.exitCode, 0) << panel.output;
  json prefs = run.Prefs();
  EXPECT_EQ(prefs["World09Lives"], 2);
  EXPECT_EQ(prefs["World09SpawnPointIdx"], 1);
  std::ifstream f(dump);
  json scene = json::parse(f, nullptr, false);
  bool restartShown = false;
  // A std::function, since the lambda has to call itself by name to descend into the children.
  // Finding the panel in the tree is not enough: the flag follows its activeInHierarchy value.
  std::function<void(const json&)> walkTree = [&](const json& e) {
    if (e["name"] == "Restart Panel") restartShown = e["activeInHierarchy"].get<bool>();
    for (auto& c : e["children"]) walkTree(c);
  };
  for (auto& e : scene["entities"]) walkTree(e);
  EXPECT_TRUE(restartShown);
  // The level froze at the 2-second mark.
  ASSERT_EQ(panel.Events("paused").size(), 1u);

  // The reload (its advert card held back by the frequency cap) starts the level again.
  GameSession again;
  GameRun restart = again.Play({"--scene-file", PIT_LEVEL, "--frames", "640"},
                               walk + "470 hold Submit\n472 release Submit\n");
  ASSERT_EQ(restart.exitCode, 0) << restart.output;
  EXPECT_EQ(restart.SceneNames(), (std::vector<std::string>{"World 09", "World 09"}));
  // The names checked above are two loads of World 09, so the last scene event is the reload.
  long long reloadFrame = restart.Events("scene").back()["frame"];
  bool restarted = false;
  for (auto& s : restart.Steps()) {
    // Steps traced in the reload frame itself are skipped too, so the position checked comes from
    // a later frame.
    if (s["frame"].get<long long>() <= reloadFrame) continue;
    // The first step of the restarted level: at the checkpoint's spawn point.
    EXPECT_NEAR(s["player"]["x"].get<float>(), 10.5f, 0.2f);
    restarted = true;
    break;
  }
  // Without this, a run with no steps after the reload would pass, as the position check in the
  // loop would never execute.
  EXPECT_TRUE(restarted) << "the level runs again after the restart";
}

TEST(GameRunTest, SubmitWithNoPanelPausesUntilSubmittedAgain) {
  GameSession run;
  GameRun r = run.Play({"--scene-file", PIT_LEVEL, "--frames", "200"},
                       "30 hold Submit\n32 release Submit\n100 hold Submit\n102 release Submit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto paused = r.Events("paused"), resumed = r.Events("resumed");
  ASSERT_EQ(paused.size(), 1u);
  ASSERT_EQ(resumed.size(), 1u);
  long long from = paused[0]["frame"], to = resumed[0]["frame"];
  // The button is held from frame 30 and released at 32, so the pause comes with the release, not
  // the press.
  EXPECT_EQ(from, 32);
  // Resuming waits a quarter of the pause sound (0.52 s) before the game runs again.
  EXPECT_GE(to, 102);
  // A quarter of 0.52 s is 0.13 s, about 8 frames at 60 frames a second, which fits in the 10
  // allowed.
  EXPECT_LE(to, 102 + 10);
  int during = 0, after = 0;
  for (auto& s : r.Steps()) {
    long long f = s["frame"];
    // Both bounds are strict: steps in the very frames of the pause and resume events count for
    // neither side.
    if (f > from && f < to) ++during;
    if (f > to) ++after;
  }
  EXPECT_EQ(during, 0) << "no physics steps while paused";
  EXPECT_GT(after, 0);
}

TEST(GameRunTest, BadStartsFailCleanly) {
  GameSession run;
  GameRun unknown = run.Play({"--scene", "Nowhere", "--frames", "5"}, "");
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_NE(unknown.output.find("Nowhere"), std::string::npos) << unknown.output;

  GameRun badScript = run.Play({"--scene", "Sandbox", "--frames", "5"}, "0 axis Horizontal 1\n7 jump Jump\n");
  EXPECT_EQ(badScript.exitCode, 2);
  // The 2 is the script line at fault: the first line is valid, the second uses a command that
  // does not exist.
  EXPECT_NE(badScript.output.find(":2: unknown command 'jump'"), std::string::npos) << badScript.output;
}

TEST(GameRunTest, CheckDataPassesOnTheShippedDataAndFailsOnABrokenFolder) {
  GameRun good = RunGame({"--check-data"});
  EXPECT_EQ(good.exitCode, 0) << good.output;

  std::string dir = test::TempDir("underfoot-baddata");
  // The trailing "/." copies the folder's contents straight into the temporary folder, not as a
  // subfolder. The macro is joined as a string literal, and the single quotes keep paths with
  // spaces whole.
  std::string cmd = "cp -r '" UNDERFOOT_DATA_DIR "/.' '" + dir + "/'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // Only this template is overwritten, with a component type missing one "l"; the rest stays as
  // shipped, so the failure can be tied to this file and type.
  test::WriteFile(dir + "/templates/KillPlane.json", "{\"name\": \"KillPlane\", \"components\": [{\"type\": \"KilPlane\"}]}");
  GameRun bad = RunGame({"--check-data", "--data", dir});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.output.find("KillPlane.json"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("'KilPlane'"), std::string::npos) << bad.output;
}

TEST(GameRunTest, HeadlessScreenshotIsNotBlank) {
  GameSession run;
  std::string png = run.dir + "/shot.png";
  GameRun r = run.Play({"--scene", "Sandbox", "--frames", "10", "--screenshot", png}, "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // A real picture of the level: sky, ground, the player and the controls give
  // many colours; a blank or single-colour frame gives one or two.
  SDL_Surface* loaded = IMG_Load(png.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // Converting to 32 bits a pixel lets each pixel be read as one uint32_t whatever format the PNG
  // was loaded in.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_GE(rgba->w, 320);
  std::set<uint32_t> colours;
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are pitch bytes apart, which can be more than four times the width, so the offset is
    // taken in bytes before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
    colours.insert(row, row + rgba->w);
  }
  SDL_FreeSurface(rgba);
  EXPECT_GE(colours.size(), 8u);
}

}  // namespace
