// The recorded runs: every world section of the manifest has an input script
// in data/runs/<map file stem>.input that, replayed headless from the
// section's spawn point with adverts off, ends in the section's hand-over (the
// next scene opens, or the complete panel shows) without a death. A section's
// patient run, <map file stem>.patient.input (one that stops before every gap,
// lift and trap and just after every one-shot object starts), must do the same
// where it exists. A whole world
// played from the menu by chaining its sections' runs leaves the progress the
// menu shows. A run that no longer finishes names the section and where the
// player was last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "support/RunGame.h"

using nlohmann::json;
using test::GameRun;
using test::RunGame;

namespace {

namespace fs = std::filesystem;

const std::string DATA = UNDERFOOT_DATA_DIR;
const std::string FIXTURES = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/worlds/";
// Time allowed after a run's last command for the hand-over: the finishing
// music plays before the complete panel shows or the next scene loads.
constexpr long long HAND_OVER_FRAMES = 900;

struct Section {
  std::string name;  // scene name
  std::string map;   // map file name in data/scenes
  std::string run() const { return DATA + "/runs/" + fs::path(map).stem().string() + ".input"; }
  std::string patientRun() const { return DATA + "/runs/" + fs::path(map).stem().string() + ".patient.input"; }
};

bool IsWorldSection(const std::string& name) {
  return name.size() >= 8 && name.rfind("World ", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[6])) &&
         std::isdigit(static_cast<unsigned char>(name[7]));
}

std::vector<Section> WorldSections() {
  std::ifstream in(DATA + "/scenes/manifest.json");
  json manifest = json::parse(in);
  std::vector<Section> out;
  for (auto& [name, map] : manifest["scenes"].items())
    if (IsWorldSection(name)) out.push_back({name, map.get<std::string>()});
  return out;
}

/// Commands that let go of whatever `script` still holds at its end (buttons
/// held and never released, axes left off zero), at `frame`: a player who has
/// finished a section lets go before playing the next one.
std::string LetGo(const std::string& script, long long frame) {
  std::vector<std::string> held, axes;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long long f = 0;
    std::string verb, name, value;
    if (!(words >> f >> verb >> name)) continue;
    if (verb == "hold" && std::find(held.begin(), held.end(), name) == held.end()) held.push_back(name);
    if (verb == "release") held.erase(std::remove(held.begin(), held.end(), name), held.end());
    if (verb == "axis" && words >> value) {
      axes.erase(std::remove(axes.begin(), axes.end(), name), axes.end());
      if (std::stod(value) != 0) axes.push_back(name);
    }
  }
  std::string out;
  for (const std::string& b : held) out += std::to_string(frame) + " release " + b + "\n";
  for (const std::string& a : axes) out += std::to_string(frame) + " axis " + a + " 0\n";
  return out;
}

/// What a run of `section` did: its hand-over or why it has none.
struct Outcome {
  bool finished = false;
  std::string next;  // the scene that opened, or "complete panel"
  std::string failure;
};

/// Reads a trace for the section's hand-over: the first scene event after the
/// section opened that names another scene, or a step with the complete panel
/// showing; a death in the section before it is a failure.
Outcome Judge(const GameRun& r, const std::string& section, const std::string& runName) {
  Outcome o;
  bool inSection = false;
  json last;
  long long lastFrame = -1;
  for (const json& j : r.trace) {
    if (j.contains("event")) {
      if (j["event"] != "scene") continue;
      if (j["name"] == section) {
        inSection = true;
      } else if (inSection) {
        o.finished = true;
        o.next = j["name"];
        return o;
      }
      continue;
    }
    if (!inSection || j["scene"] != section) continue;
    if (j.contains("player")) {
      last = j["player"];
      lastFrame = j["frame"];
    }
    if (j.contains("level") && j["level"]["dying"].get<bool>()) {
      o.failure = section + ": the run " + runName + " dies at frame " + std::to_string(j["frame"].get<long long>()) +
                  (last.is_null() ? "" : " at (" + last["x"].dump() + ", " + last["y"].dump() + ")");
      return o;
    }
    if (j.contains("level") && j["level"]["completePanel"].get<bool>()) {
      o.finished = true;
      o.next = "complete panel";
      return o;
    }
  }
  o.failure = section + ": the run " + runName + " does not reach the section's hand-over; the player's last position " +
              (last.is_null() ? std::string("unknown (no player)")
                              : "(" + last["x"].dump() + ", " + last["y"].dump() + ") at frame " + std::to_string(lastFrame));
  return o;
}

struct Session {
  std::string dir = test::TempDir("underfoot-runs");
  std::string prefs = dir + "/prefs.sqlite3";
  std::string trace = dir + "/trace.jsonl";

  /// Replays `runFile` in the section started as the menu's play button would.
  Outcome Replay(const std::string& section, const std::string& runFile, std::vector<std::string> start) {
    const long long frames = test::LastCommandFrame(test::ReadFile(runFile)) + HAND_OVER_FRAMES;
    std::vector<std::string> args = {"--headless", "--no-adverts", "--frames", std::to_string(frames), "--prefs",
                                     prefs,        "--trace",      trace,      "--input",  runFile};
    args.insert(args.end(), start.begin(), start.end());
    GameRun r = RunGame(args, trace);
    if (r.exitCode != 0) return {false, "", section + ": the game failed: " + r.output};
    return Judge(r, section, fs::path(runFile).filename().string());
  }
  json Prefs() { return test::PrefsDump(prefs); }
};

TEST(WorldRunsTest, EverySectionsRecordedRunsEndInTheirHandOverWithoutADeath) {
  std::vector<Section> sections = WorldSections();
  ASSERT_FALSE(sections.empty());
  for (const Section& s : sections) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(fs::exists(s.run())) << s.name << " has no recorded run: expected " << s.run();
    for (const std::string& file : {s.run(), s.patientRun()}) {
      if (file == s.patientRun() && !fs::exists(file)) continue;
      Session run;
      Outcome o = run.Replay(s.name, file, {"--scene", s.name});
      EXPECT_TRUE(o.finished) << o.failure;
    }
  }
}

// A wall put in front of the bonus room's exit pipe: the shipped run now ends
// against it, and the failure says which section and where the player stood.
TEST(WorldRunsTest, ARunThatNoLongerFinishesNamesTheSectionAndThePlayersLastPosition) {
  Session run;
  Outcome o = run.Replay("World 01 Walled", DATA + "/runs/world01_bonus.input",
                         {"--scene-file", FIXTURES + "world01_bonus_walled.tmx"});
  EXPECT_FALSE(o.finished);
  EXPECT_NE(o.failure.find("World 01 Walled: the run world01_bonus.input does not reach"), std::string::npos) << o.failure;
  EXPECT_NE(o.failure.find("last position ("), std::string::npos) << o.failure;
}

// A window session played with real key events (in a virtual display) is
// recorded, and the recording replayed headless moves the player exactly as
// the session did, frame for frame.
TEST(WorldRunsTest, AWindowSessionsRecordingReplaysHeadlessFrameForFrame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0) {
    // CI installs both (tools/install-deps.sh --ci): there a missing tool is a
    // failure, not a reason to leave the proof out.
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true") FAIL() << "CI must run this test: xvfb-run or xdotool is missing";
    GTEST_SKIP() << "needs xvfb-run and xdotool";
  }
  Session run;
  const std::string recording = run.dir + "/session.input", windowTrace = run.dir + "/window.jsonl";
  // The session goes on until its trace holds STEPS physics steps, however
  // slowly the build runs; the time-out only ends a session that is stuck.
  constexpr int STEPS = 250;
  // Each run looks for a free display from its own starting number: two runs at
  // once (the plain and the sanitizer suites in CI) would otherwise both try :99.
  const std::string cmd = "timeout 240 xvfb-run -a -n $((100 + $$ % 5000)) '" + FIXTURES + "record_session.sh' '" UNDERFOOT_BINARY "' '" + recording +
                          "' '" + windowTrace + "' '" + run.dir + "/window.sqlite3' " + std::to_string(STEPS) +
                          " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string script = test::ReadFile(recording);
  ASSERT_NE(script.find("hold Jump"), std::string::npos) << script;
  ASSERT_NE(script.find("axis Horizontal 1"), std::string::npos) << script;
  // The replay runs exactly the frames the window session ran.
  const std::string endMark = "# end of the recording after ";
  const size_t end = script.rfind(endMark);
  ASSERT_NE(end, std::string::npos) << script;
  const long long frames = std::atoll(script.c_str() + end + endMark.size());
  ASSERT_GT(frames, 0) << script;

  GameRun replay = RunGame({"--headless", "--no-adverts", "--scene", "World 01", "--frames", std::to_string(frames),
                            "--prefs", run.prefs, "--trace", run.trace, "--input", recording},
                           run.trace);
  ASSERT_EQ(replay.exitCode, 0) << replay.output;
  std::ifstream in(windowTrace);
  std::vector<json> window;
  for (std::string line; std::getline(in, line);) window.push_back(json::parse(line));
  auto path = [](const std::vector<json>& trace) {
    std::vector<std::string> out;
    for (auto& j : trace)
      if (!j.contains("event") && j.contains("player"))
        out.push_back(std::to_string(j["frame"].get<long long>()) + ": " + j["player"]["x"].dump() + ", " +
                      j["player"]["y"].dump());
    return out;
  };
  std::vector<std::string> played = path(window), replayed = path(replay.trace);
  ASSERT_GE(played.size(), static_cast<size_t>(STEPS));
  EXPECT_EQ(replayed, played);
}

// Walking right from the spawn point (over World 01's first step) runs into
// the first pit: the player dies inside the pit, and its death hop brings the
// whole body back above the view's bottom edge (camera centre − the half view
// height of 7.5).
TEST(WorldRunsTest, APlayerFallingIntoAPitIsSeenMakingItsDeathHop) {
  const std::pair<const char*, const char*> walks[] = {
      {"World 01", "0 axis Horizontal 1\n169 hold Jump\n191 release Jump\n"},
      {"World 01-3", "0 axis Horizontal 1\n"},
  };
  for (auto [section, walk] : walks) {
    SCOPED_TRACE(section);
    Session run;
    test::WriteFile(run.dir + "/walk.input", walk);
    GameRun r = RunGame({"--headless", "--no-adverts", "--scene", section, "--frames", "500", "--prefs", run.prefs,
                         "--trace", run.trace, "--input", run.dir + "/walk.input"},
                        run.trace);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    bool died = false;
    float highestAboveView = -1e9f;
    for (auto& st : r.Steps()) {
      if (!st.contains("level") || !st["level"]["dying"].get<bool>() || !st.contains("player")) continue;
      died = true;
      const float feet = st["player"]["y"].get<float>() - 0.45f;
      const float viewBottom = st["camera"]["y"].get<float>() - 7.5f;
      highestAboveView = std::max(highestAboveView, feet - viewBottom);
    }
    ASSERT_TRUE(died) << "the walk did not end in the pit";
    EXPECT_GT(highestAboveView, 1.0f) << "the death hop stays out of view";
  }
}

/// The frame of the first physics step in `scene` of a trace file, or -1: read
/// by a scan of its lines (only that step is parsed), as the long traces of a
/// world played so far are read once for each of its sections.
long long FirstStepFrame(const std::string& tracePath, const std::string& scene) {
  std::ifstream in(tracePath);
  const std::string mark = "\"scene\":" + json(scene).dump();
  for (std::string line; std::getline(in, line);) {
    if (line.find(mark) == std::string::npos || line.find("\"event\"") != std::string::npos) continue;
    json step = json::parse(line, nullptr, false);
    if (step.is_object() && step["scene"] == scene) return step["frame"].get<long long>();
  }
  return -1;
}

/// Copies a preference store (and its write-ahead log, if one was left) to `to`.
void CopyStore(const std::string& from, const std::string& to) {
  for (const char* suffix : {"", "-wal"}) {
    std::error_code ec;
    fs::remove(to + suffix, ec);
    if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix);
  }
}

std::string TwoDigits(int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); }

/// The main menu as a store shows it: each card's info text (when shown) and
/// whether its Play button can be pressed, by card name.
struct MenuCard {
  bool playable = false;
  std::string info;  // "" when the info text is hidden
};
std::map<std::string, MenuCard> MenuCards(const std::string& prefs, const std::string& dir) {
  const std::string dump = dir + "/menu.json";
  GameRun r = RunGame({"--headless", "--no-adverts", "--scene", "Main Menu", "--frames", "3", "--prefs", prefs,
                       "--dump-scene", dump});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string panel = "Menu/Main Menu/Canvas/Worlds View/Worlds Panel/";
  std::map<std::string, MenuCard> cards;
  auto byPath = test::DumpByPath(dump);
  for (const auto& entry : byPath) {
    const std::string& path = entry.first;
    if (path.rfind(panel, 0) != 0 || path.find('/', panel.size()) != std::string::npos) continue;
    MenuCard card;
    card.playable = test::DumpFields(byPath, path + "/Play Button", "Button")["interactable"] == true;
    if (byPath[path + "/Info Text"]["active"] == true)
      card.info = test::DumpFields(byPath, path + "/Info Text", "Text")["text"];
    cards[path.substr(panel.size())] = card;
  }
  return cards;
}

// The whole game from a fresh preference store, as a player plays it: the menu
// opens, the reached world's card is played, and its sections' recorded runs
// follow one another up to the complete panel; then the app is closed and
// opened again for the next world, on the same store. Each section's run is
// lined up with the section's physics steps as when the section is started on
// its own (the first step of a scene may fall in its first or its second frame,
// depending on the time left over from the scene before). After each world the
// menu shows every world so far completed with its best result (no life lost)
// and the next one playable; the last world's completion names the menu's
// coming-soon card after it.
TEST(WorldRunsTest, TheWholeGameFromAFreshStoreIsPlayedWorldByWorldFromTheMenu) {
  std::vector<Section> sections = WorldSections();
  auto mapOf = [&](const std::string& name) {
    for (auto& s : sections)
      if (s.name == name) return s;
    return Section{name, ""};
  };
  Session game;  // the player's store, fresh
  int worlds = 0;
  for (int n = 1; n <= 99 && !mapOf("World " + TwoDigits(n)).map.empty(); ++n, ++worlds) {
    const std::string world = "World " + TwoDigits(n);
    SCOPED_TRACE(world);
    // The menu before the world: it is the one to play, the ones before it are done.
    std::map<std::string, MenuCard> cards = MenuCards(game.prefs, game.dir);
    ASSERT_TRUE(cards.count(world)) << "the menu has no card " << world;
    EXPECT_TRUE(cards[world].playable);
    EXPECT_EQ(cards[world].info, "");
    if (n > 1) {
      EXPECT_EQ(cards["World " + TwoDigits(n - 1)].info, "COMPLETED\n3 LIVES!");
    }

    const std::vector<std::string> order = {world, world + "-2", world + "-3"};
    std::string script = "10 click " + world + "/Play Button\n";
    const std::string trial = game.dir + "/trial.sqlite3", alone = game.dir + "/alone.sqlite3";
    const std::string file = game.dir + "/world.input";
    for (const std::string& name : order) {
      Section s = mapOf(name);
      ASSERT_FALSE(s.map.empty()) << name << " is not in the manifest";
      // The section's first physics step when it starts on its own...
      CopyStore(game.prefs, alone);
      ASSERT_EQ(RunGame({"--headless", "--no-adverts", "--scene", name, "--frames", "3", "--prefs", alone, "--trace",
                         game.trace})
                    .exitCode,
                0);
      const long long aloneStep = FirstStepFrame(game.trace, name);
      // ...and in the world played so far, on a copy of the player's store.
      test::WriteFile(file, script);
      CopyStore(game.prefs, trial);
      GameRun r = RunGame({"--headless", "--no-adverts", "--scene", "Main Menu", "--frames",
                           std::to_string(test::LastCommandFrame(script) + HAND_OVER_FRAMES), "--prefs", trial,
                           "--trace", game.trace, "--input", file});
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const long long chainedStep = FirstStepFrame(game.trace, name);
      ASSERT_GE(chainedStep, 0) << "the run so far does not open " << name;
      ASSERT_GE(aloneStep, 0) << name << " started on its own runs no physics step";
      const long long offset = chainedStep - aloneStep;
      script += LetGo(script, std::max(offset, test::LastCommandFrame(script) + 1)) +
                test::ShiftedScript(test::ReadFile(s.run()), offset);
    }
    // The world played for real, on the player's store.
    test::WriteFile(file, script);
    Outcome o = game.Replay(order.back(), file, {"--scene", "Main Menu"});
    ASSERT_TRUE(o.finished) << o.failure;
    EXPECT_EQ(o.next, "complete panel");

    const std::string key = "World" + TwoDigits(n), nextKey = "World" + TwoDigits(n + 1);
    json prefs = game.Prefs();
    EXPECT_EQ(prefs["WorldReached"], n + 1);
    EXPECT_EQ(prefs[key + "HighestLives"], 3) << "no life was lost on the way";
    EXPECT_EQ(prefs[key + "Lives"], 3);
    EXPECT_EQ(prefs[key + "loadScene"], world) << "played again, the world starts from its first section";
    EXPECT_EQ(prefs[key + "spawnScene"], world);
    // The completion names the next world's first scene and starts its records.
    EXPECT_EQ(prefs[nextKey + "loadScene"], "World " + TwoDigits(n + 1));
    EXPECT_EQ(prefs[nextKey + "Lives"], 3);
    EXPECT_FALSE(prefs.contains(nextKey + "HighestLives"));
  }
  ASSERT_GE(worlds, 1) << "no world's first scene is in the manifest";

  // Every world of the game completed with its best result; after the last
  // comes the menu's coming-soon card, which stays locked.
  std::map<std::string, MenuCard> cards = MenuCards(game.prefs, game.dir);
  for (int n = 1; n <= worlds; ++n) {
    const std::string world = "World " + TwoDigits(n);
    EXPECT_TRUE(cards[world].playable) << world;
    EXPECT_EQ(cards[world].info, "COMPLETED\n3 LIVES!") << world;
  }
  const std::string after = "World " + TwoDigits(worlds + 1);
  ASSERT_TRUE(cards.count(after)) << "the menu has no card for " << after << ", which the last world's completion names";
  EXPECT_FALSE(cards[after].playable) << after;
  EXPECT_EQ(cards[after].info, "COMING\nSOON!") << after << " follows the last world of the game";
}

}  // namespace
