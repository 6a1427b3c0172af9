// End-to-end runs of the game as an app: looking away pauses a running level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <string>

#include "engine/app/WindowSettings.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;
using test::RunGame;

namespace {

// Tests that need a playable level run this map. PitNamed also depends on its text: it has to
// contain the scene name "World 09" and the relative tileset path, or the replacements there fail.
const std::string PIT_LEVEL = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/pit.tmx";

struct AppSession : test::GameSession {
  AppSession() : test::GameSession("underfoot-app") {}
};

// Holding the axis from frame 0 has the player walking when focus is lost at frame 30. Exactly one
// paused event shows that the minimise at frame 60 did not pause a second time.
TEST(AppRunTest, LookingAwayPausesARunningLevelUntilThePlayerResumes) {
  AppSession run;
  GameRun r = run.Play({"--scene-file", PIT_LEVEL, "--frames", "200"},
                       "0 axis Horizontal 1\n"
                       "30 event focus-lost\n"
                       "60 event minimised\n"  // already paused: stays paused
                       "100 hold Submit\n102 release Submit\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto paused = r.Events("paused"), resumed = r.Events("resumed");
  // These are ASSERTs because the lines below index element 0, which an empty list does not have.
  ASSERT_EQ(paused.size(), 1u);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(paused[0]["frame"], 30);
  // The bound is the release of Submit at 102, not its press at 100. The exact frame is left open.
  EXPECT_GE(resumed[0]["frame"].get<long long>(), 102) << "nothing resumed before the player did";
  EXPECT_NE(r.output.find("level paused: the player looked away"), std::string::npos) << r.output;
}

TEST(AppRunTest, LookingAwayInTheMenuChangesNothing) {
  AppSession run;
  GameRun r = run.Play({"--frames", "30"}, "5 event background\n10 event focus-lost\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(r.Events("paused").empty());
  // This line in the output proves the event reached the game, so the absence of a pause is a
  // decision and not a lost event.
  EXPECT_NE(r.output.find("the player looked away (background)"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("level paused"), std::string::npos) << r.output;
}

// Requests for information exit with 0. Usage errors exit with 2, name the offending option or
// rule and end with the hint.
TEST(AppRunTest, TheCommandLineFollowsTheConventionsOfAUnixProgram) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::vector<std::string> said;  // parts of what it prints
  };
  const std::string hint = "Run with --help for more information.";
  const Case cases[] = {
      {{"--version"}, 0, {"underfoot " UNDERFOOT_VERSION "\n"}},
      {{"-v"}, 0, {"underfoot " UNDERFOOT_VERSION "\n"}},
      {{"--help"}, 0, {"--headless", "--version"}},
      {{"--no-such-option"}, 2, {"--no-such-option", hint}},
      {{"--frames"}, 2, {"--frames", hint}},
      {{"--frames", "0"}, 2, {"--frames: '0' is not a whole number of frames of at least 1", hint}},
      {{"--scene", "Sandbox", "--scene-file", "x.tmx"}, 2, {"excludes", hint}},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(c.args);
    std::string what;
    for (auto& a : c.args) what += a + " ";
    EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.output;
    for (auto& part : c.said) EXPECT_NE(r.output.find(part), std::string::npos) << what << "\n" << r.output;
  }
  // The table only looks for parts of the output, so extra lines would pass there. This compares
  // the whole output.
  EXPECT_EQ(RunGame({"--version"}).output, "underfoot " UNDERFOOT_VERSION "\n") << "nothing else on --version";
}

// The reported 1 is the line within the script file; the 3 in the script is the frame the event
// was meant for.
TEST(AppRunTest, AnUnknownEventInAScriptStopsTheRun) {
  AppSession run;
  GameRun r = run.Play({"--frames", "5"}, "3 event sleep\n");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.output.find("input.txt:1: unknown event 'sleep'"), std::string::npos) << r.output;
}

// A copy of the pit level under another scene name, its tileset found from anywhere.
std::string PitNamed(const std::string& dir, const std::string& sceneName) {
  std::string map = test::ReadFile(PIT_LEVEL);
  // Replaces the first occurrence only. Text that is not found fails the test but lets it carry
  // on, and the check before map.replace is needed because replacing at npos throws.
  auto replace = [&](const std::string& from, const std::string& to) {
    auto at = map.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) map.replace(at, from.size(), to);
  };
  replace("value=\"World 09\"", "value=\"" + sceneName + "\"");
  // The copy lies in another folder, where the fixture's relative path would lead nowhere, so it
  // is made to start from the data directory.
  replace("../../../data/tilesets/", std::string(UNDERFOOT_DATA_DIR) + "/tilesets/");
  // The file name is fixed, so a second call with the same directory overwrites the first copy.
  // Run the game on one copy before making the next.
  const std::string path = dir + "/level.tmx";
  test::WriteFile(path, map);
  return path;
}

TEST(AppRunTest, CheckDataRefusesSceneNamesThatWouldTakeTheAppsSettingKeys) {
  AppSession run;
  struct Case {
    const char* name;
    bool refused;
  };
  // "app. Window" shows that a space and a capital after the prefix do not help a name through.
  // "happ.y" contains "app." from its second letter on, and is accepted because only the start
  // counts.
  for (const Case& c : {Case{"app.window", true}, Case{"app. Window", true}, Case{"World 09", false},
                        Case{"happ.y", false}}) {
    GameRun r = RunGame({"--check-data", "--scene-file", PitNamed(run.dir, c.name)});
    const bool refused = r.output.find("must not start with 'app.'") != std::string::npos;
    EXPECT_EQ(refused, c.refused) << c.name << "\n" << r.output;
    if (c.refused) {
      EXPECT_NE(r.exitCode, 0) << c.name;
    }
  }
}

TEST(AppRunTest, TheWindowOpensWhereItWasLeftOrCentredWhenNoDisplayShowsThatPlace) {
  using engine::WindowSettings;
  struct Case {
    int x;
    bool offDisplay;
  };
  // With a width of 640, x = 10 spans 10 to 650 and fits the 1024 wide display. x = -9000 ends at
  // -8360, far left of it, so the stored place cannot be used.
  for (const Case& c : {Case{10, false}, Case{-9000, true}}) {
    AppSession run;
    {
      // The inner block ends the store's life before the game starts and opens the same preference
      // file.
      auto store = engine::PreferenceStore::Open(run.prefs);
      store->SetInt(WindowSettings::WIDTH_KEY, 640);
      store->SetInt(WindowSettings::HEIGHT_KEY, 400);
      store->SetInt(WindowSettings::X_KEY, c.x);
      store->SetInt(WindowSettings::Y_KEY, 20);
    }
    // A window on SDL's dummy display (1024 x 768), not headless.
    GameRun r = RunGame({"--frames", "5", "--prefs", run.prefs});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const bool fellBack = r.output.find("is on no display now: it opens centred on the main display") != std::string::npos;
    EXPECT_EQ(fellBack, c.offDisplay) << c.x << "\n" << r.output;
  }
}

// Runs with its own configuration folder (SDL's preference path follows
// XDG_DATA_HOME), so the player's input.json is the test's.
struct ConfigHome {
  std::string dir = test::TempDir("underfoot-config");
  std::string saved;
  // Tells a variable that was unset from one set to an empty text, so the destructor can restore
  // either state exactly.
  bool had = false;
  ConfigHome() {
    // The value is copied before setenv runs, since the pointer from getenv may no longer be valid
    // after the variable changes.
    if (const char* v = std::getenv("XDG_DATA_HOME")) {
      had = true;
      saved = v;
    }
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  // Runs on an early return from a failed ASSERT too, so later tests in this process get the old
  // environment back.
  ~ConfigHome() {
    if (had) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  std::string InputFile() const { return dir + "/underfoot/underfoot/input.json"; }
};

// Steps without a player are skipped, and an upward speed of exactly 5 does not count as a jump.
bool Jumped(const GameRun& r) {
  for (auto& s : r.Steps())
    if (s.contains("player") && s["player"]["vy"].get<float>() > 5.0f) return true;
  return false;
}

// The sessions differ but share one ConfigHome, so each game start reads the input.json the
// previous one left. The order matters: remap, play with the new map, reset, play with the default
// keys.
TEST(AppRunTest, ARemapOnTheControlsPanelIsKeptInInputJsonAndHonouredInPlay) {
  ConfigHome home;
  AppSession menu;
  const std::string dump = menu.dir + "/menu.json";
  GameRun r = menu.Play({"--frames", "60", "--dump-scene", dump},
                        "5 click Controls Button\n"
                        "10 click Controls Panel/Jump/Key Button\n"
                        "15 keydown W\n16 keyup W\n"
                        "20 click Controls Panel/Dash/Key Button\n"
                        "25 keydown W\n26 keyup W\n"      // Jump's now: refused
                        "27 click Controls Panel/Dash/Key Button\n"
                        "28 keydown F11\n29 keyup F11\n"  // the full-screen key: refused
                        "30 click Controls Panel/Crouch/Key Button\n"
                        "31 keydown Escape\n32 keyup Escape\n"  // stops the wait
                        "33 keydown V\n34 keyup V\n"            // no longer waited for
                        "35 click Controls Panel/Left/Pad Button\n"
                        "37 paddown y\n38 padup y\n"
                        "40 click Controls Panel/Back Button\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("controls: Jump is now W"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("controls: W refused for Dash: W is already used for Jump"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("controls: F11 refused for Dash: F11 switches full screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("controls: Left is now pad Y"), std::string::npos) << r.output;
  // V is pressed at frame 33, after Escape at 31. Had the wait for Crouch still been on, the log
  // would say that Crouch is now V.
  EXPECT_EQ(r.output.find("is now V"), std::string::npos) << "Escape stopped the wait: " << r.output;

  // With exceptions off, a missing or broken file gives a value that is not an object, so the next
  // line fails with the path instead of throwing.
  json map = json::parse(test::ReadFile(home.InputFile()), nullptr, false);
  ASSERT_TRUE(map.is_object()) << home.InputFile();
  EXPECT_EQ(map["buttons"]["Jump"]["keys"], json::array({"W"}));
  // Left has no entry of its own: it is the negative side of the horizontal pad axis.
  EXPECT_EQ(map["axes"]["HorizontalX360"]["padNegative"], json::array({"y"}));
  EXPECT_FALSE(map["buttons"].contains("Dash")) << "a refused choice is not saved";
  EXPECT_FALSE(map["buttons"].contains("JumpX360")) << "only what changed is written";
  EXPECT_FALSE(map["axes"].contains("Horizontal")) << "only what changed is written";

  // Back: the panel is gone and the menu is there again.
  json scene = json::parse(test::ReadFile(dump), nullptr, false);
  // A name that is not in the dump reads as false here, so the two EXPECT_TRUE lines below also
  // prove that those entities exist.
  std::map<std::string, bool> active;
  // A std::function, because the lambda has to call itself by name to reach the children.
  std::function<void(const json&)> walk = [&](const json& e) {
    active[e["name"].get<std::string>()] = e["activeInHierarchy"].get<bool>();
    for (auto& c : e["children"]) walk(c);
  };
  for (auto& e : scene["entities"]) walk(e);
  EXPECT_FALSE(active["Controls Panel"]);
  EXPECT_TRUE(active["Worlds View"]);
  EXPECT_TRUE(active["Controls Button"]);

  // The next start reads the new map: W jumps, Space no longer does.
  AppSession withW, withSpace;
  GameRun w = withW.Play({"--scene-file", PIT_LEVEL, "--frames", "90"}, "30 keydown W\n60 keyup W\n");
  ASSERT_EQ(w.exitCode, 0) << w.output;
  EXPECT_TRUE(Jumped(w));
  GameRun space = withSpace.Play({"--scene-file", PIT_LEVEL, "--frames", "90"}, "30 keydown Space\n60 keyup Space\n");
  ASSERT_EQ(space.exitCode, 0) << space.output;
  EXPECT_FALSE(Jumped(space));

  // RESET brings the shipped keys back: the panel's entries leave the file.
  AppSession reset, again;
  // Writes over the first run's dump, so the text searched for below comes from this run's panel.
  GameRun rr = reset.Play({"--frames", "20", "--dump-scene", dump},
                          "5 click Controls Button\n10 click Controls Panel/Reset Button\n");
  ASSERT_EQ(rr.exitCode, 0) << rr.output;
  EXPECT_NE(rr.output.find("controls: default keys and pad buttons restored"), std::string::npos) << rr.output;
  EXPECT_FALSE(std::filesystem::exists(home.InputFile())) << "only the panel's entries were in it";
  EXPECT_NE(test::ReadFile(dump).find("Default keys and pad buttons are back"), std::string::npos);
  GameRun back = again.Play({"--scene-file", PIT_LEVEL, "--frames", "90"}, "30 keydown Space\n60 keyup Space\n");
  ASSERT_EQ(back.exitCode, 0) << back.output;
  EXPECT_TRUE(Jumped(back));
}

// In a real window F11 switches full screen before anything else sees it;
// while the controls panel waits for a key it goes to the panel instead,
// which refuses it with its reason. Once the wait is over F11 works again.
TEST(AppRunTest, F11InAWindowGoesToAWaitingControlsPanelNotToFullScreen) {
  // The shell returns 0 only if both tools are found. Otherwise the test is skipped, not failed.
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs xvfb-run and xdotool";
  ConfigHome home;
  AppSession run;
  // A window run also reads the pad mappings of the configuration folder.
  std::filesystem::create_directories(std::filesystem::path(home.InputFile()).parent_path());
  // The unnamed stream closes at the end of this statement, so the mapping is on disk before the
  // game starts.
  std::ofstream(std::filesystem::path(home.InputFile()).parent_path() / "gamecontrollerdb.txt")
      << "03000000fe0f00003fd0000000000000,Test Pad,a:b0,b:b1,platform:Linux,\n";
  const std::string log = run.dir + "/window.log";
  // The display number comes from the shell's process id, so parallel runs rarely ask for the same
  // one: id 12345 gives 100 + 2345 = 2445. With -a xvfb-run looks for another if it is taken, and
  // timeout ends a hung run after 90 seconds.
  const std::string cmd = "timeout 90 xvfb-run -a -n $((100 + $$ % 5000)) '" + std::string(UNDERFOOT_TEST_DIR) +
                          "/e2e/fixtures/controls_f11.sh' '" UNDERFOOT_BINARY "' '" + run.prefs + "' '" + log +
                          "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << test::ReadFile(log);
  const std::string out = test::ReadFile(log);
  EXPECT_NE(out.find("controls: F11 refused for Dash: F11 switches full screen"), std::string::npos) << out;
  EXPECT_NE(out.find("gamecontrollerdb.txt: 1 pad mapping loaded"), std::string::npos) << out;
  const json prefs = test::PrefsDump(run.prefs);
  // A key that was not stored reads as null and fails the comparison. Had both presses switched
  // the mode, the second would have undone the first and the value would not be 1.
  EXPECT_EQ(prefs.value(engine::WindowSettings::FULLSCREEN_KEY, json()), 1)
      << "only the second F11 switched full screen: " << prefs.dump() << "\n" << out;
}

}  // namespace
