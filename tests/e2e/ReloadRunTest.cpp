// End-to-end: --reload. The game runs headless on a copy of the data folder;
// its input script stops the frames at "wait reload" (the run says so in its
// trace), the test then saves a changed map or template, and the run goes on
// after the reload, with the player where it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/RunGame.h"


namespace {

namespace fs = std::filesystem;
using nlohmann::json;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A data folder of its own: the templates and scenes copied (a test edits
// them), everything else linked to the shipped data; the room map in it.
struct ReloadRoom {
  std::string dir = test::TempDir("underfoot-reload");
  std::string data = dir + "/data";
  std::string map = data + "/scenes/room.tmx";
  std::string trace = dir + "/trace.jsonl";
  std::string prefs = dir + "/prefs.sqlite3";
  std::string dump = dir + "/scene.json";
  std::string output = dir + "/output.txt";

  ReloadRoom() {
    fs::create_directories(data);
    for (const auto& entry : fs::directory_iterator(UNDERFOOT_DATA_DIR)) {
      const std::string name = entry.path().filename().string();
      if (name == "templates" || name == "scenes")
        fs::copy(entry.path(), data + "/" + name, fs::copy_options::recursive);
      else
        fs::create_symlink(entry.path(), data + "/" + name);
    }
    fs::copy_file(std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/reload/room.tmx", map);
  }
  ~ReloadRoom() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Replaces `from` by `to` in a file, as an editor saves it.
  static void Edit(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = test::ReadFile(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    text.replace(at, from.size(), to);
    test::WriteFile(path, text);
  }

  // Runs the game with `script`; each time the run waits for a reload, the
  // next edit is made. The trace is read when the run has ended.
  test::GameRun Play(const std::string& script, const std::vector<std::function<void()>>& edits,
                     std::vector<std::string> extra = {}) {
    test::WriteFile(dir + "/input.txt", script);
    std::vector<std::string> args = {"--headless", "--reload", "--data", data, "--scene-file", map,
                                     "--frames", "200", "--prefs", prefs, "--trace", trace, "--input",
                                     dir + "/input.txt", "--dump-scene", dump};
    if (std::find(extra.begin(), extra.end(), "--frames") != extra.end()) args.erase(args.begin() + 6, args.begin() + 8);
    args.insert(args.end(), extra.begin(), extra.end());
    test::GameRun run;
    const pid_t pid = test::SpawnGame(UNDERFOOT_BINARY, args, output);
    if (pid <= 0) {
      ADD_FAILURE() << "cannot start " << UNDERFOOT_BINARY;
      return run;
    }
    // The run announces each wait in its trace; a minute is far more than
    // any machine needs to get there.
    const std::string waiting = "waits for a change of the watched files";
    for (size_t i = 0; i < edits.size(); ++i) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (Count(test::ReadFile(trace), waiting) <= i && std::chrono::steady_clock::now() < deadline &&
             waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (Count(test::ReadFile(trace), waiting) <= i) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ADD_FAILURE() << "the run never waited for edit " << i + 1 << "\n" << test::ReadFile(output);
        return run;
      }
      edits[i]();
    }
    run.exitCode = test::WaitGame(pid);
    run.output = test::ReadFile(output);
    run.trace = test::ReadTrace(trace);
    return run;
  }

  json Entity(const std::string& path) const {
    json dumped = json::parse(test::ReadFile(dump), nullptr, false);
    std::function<json(const json&)> find = [&](const json& list) -> json {
      for (const json& e : list) {
        if (e.value("path", "") == path) return e;
        if (json f = find(e["children"]); !f.is_null()) return f;
      }
      return nullptr;
    };
    return dumped.is_object() ? find(dumped["entities"]) : json();
  }
};

// The player walks right, stands, and the run waits at frame 120.
const char* kWalkThenWait =
    "0 axis Horizontal 1\n"
    "40 axis Horizontal 0\n"
    "120 wait reload\n";

// The player's place in the last step of `frame`.
std::pair<float, float> PlayerAt(const test::GameRun& run, long long frame) {
  std::pair<float, float> at{NAN, NAN};
  for (const json& s : run.Steps())
    if (s["frame"] == frame && s.contains("player")) at = {s["player"]["x"], s["player"]["y"]};
  return at;
}

std::string Messages(const test::GameRun& run) {
  std::string out;
  for (const json& e : run.Events("log")) out += e["message"].get<std::string>() + "\n";
  return out;
}

TEST(ReloadRun, MapEditReloadsWithThePlayerKeptWhereItStood) {
  ReloadRoom room;
  test::GameRun run =
      room.Play(kWalkThenWait, {[&] { ReloadRoom::Edit(room.map, R"(name="Block" type="UsedBlock" x="264")",
                                                        R"(name="Moved Block" type="UsedBlock" x="488")"); }});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Events("scene").size(), 2u) << "the start and the reload";
  const auto before = PlayerAt(run, 119);
  const auto after = PlayerAt(run, 199);
  EXPECT_GT(before.first, 5.0f) << "the player walked away from the spawn point";
  EXPECT_NEAR(after.first, before.first, 1e-3);
  EXPECT_NEAR(after.second, before.second, 1e-2);
  EXPECT_NE(Messages(run).find("kept at"), std::string::npos) << Messages(run);
  json block = room.Entity("Blocks/Moved Block");
  ASSERT_TRUE(block.is_object()) << "the new map was loaded";
  EXPECT_NEAR(block["position"][0].get<float>(), 30.5f, 1e-4);
  EXPECT_TRUE(room.Entity("Blocks/Block").is_null());

  // The reload wrote to the store only what the scene's own start writes: the
  // same run without an edit and without --reload leaves the same store.
  std::string reloaded = test::RunGame({"--prefs", room.prefs, "--prefs-dump"}).output;
  ReloadRoom plain;
  test::WriteFile(plain.dir + "/input.txt", "0 axis Horizontal 1\n40 axis Horizontal 0\n");
  test::RunGame({"--headless", "--data", plain.data, "--scene-file", plain.map, "--frames", "200", "--prefs",
                 plain.prefs, "--input", plain.dir + "/input.txt"});
  EXPECT_EQ(reloaded, test::RunGame({"--prefs", plain.prefs, "--prefs-dump"}).output);
}

TEST(ReloadRun, AWallWhereThePlayerStandsSendsItToTheSpawnPoint) {
  ReloadRoom room;
  // Column 7, rows 10 to 12 of the ground layer: where the player stopped.
  auto wall = [&] {
    std::string text = test::ReadFile(room.map);
    size_t at = text.find("<data encoding=\"csv\">\n") + 22;
    for (int row = 0; row < 13; ++row) {
      if (row >= 10) text[at + 7 * 2] = '4';
      at = text.find('\n', at) + 1;
    }
    test::WriteFile(room.map, text);
  };
  test::GameRun run = room.Play(kWalkThenWait, {wall});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Events("scene").size(), 2u);
  EXPECT_GT(PlayerAt(run, 119).first, 7.0f);
  EXPECT_LT(PlayerAt(run, 119).first, 8.0f);
  const auto after = PlayerAt(run, 199);
  EXPECT_NEAR(after.first, 3.5f, 1e-3) << "at the spawn point";
  EXPECT_NE(Messages(run).find("would stand inside 'Ground'"), std::string::npos) << Messages(run);
}

TEST(ReloadRun, ABrokenMapKeepsTheRunningSceneUntilTheNextGoodSave) {
  ReloadRoom room;
  const std::string script = std::string(kWalkThenWait) + "150 wait reload\n";
  test::GameRun run = room.Play(
      script, {[&] { ReloadRoom::Edit(room.map, R"(type="UsedBlock")", R"(type="UsedBlok")"); },
               [&] { ReloadRoom::Edit(room.map, R"(name="Block" type="UsedBlok" x="264")",
                                      R"(name="Moved Block" type="UsedBlock" x="488")"); }});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The problem names the file, its line and the object.
  EXPECT_NE(run.output.find("room.tmx:39: object 7 (UsedBlok): unknown template 'UsedBlok'"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("was not reloaded"), std::string::npos);
  // The scene ran on unchanged between the two saves, then the good one loaded.
  const auto scenes = run.Events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_GE(scenes[1]["frame"].get<long long>(), 149);
  EXPECT_NEAR(PlayerAt(run, 149).first, PlayerAt(run, 119).first, 1e-3);
  EXPECT_NEAR(PlayerAt(run, 199).first, PlayerAt(run, 119).first, 1e-3);
  EXPECT_TRUE(room.Entity("Blocks/Moved Block").is_object());
}

TEST(ReloadRun, ATemplateEditReloadsAndABrokenTemplateIsRejected) {
  ReloadRoom room;
  const std::string file = room.data + "/templates/UsedBlock.json";
  const std::string script = std::string(kWalkThenWait) + "150 wait reload\n";
  test::GameRun run = room.Play(
      script, {[&] { ReloadRoom::Edit(file, R"("size": [1, 1])", R"("size": [2, 1])"); },
               [&] { ReloadRoom::Edit(file, R"("jumpBlockClip": "bump")", R"("jumpBlockClip": "bump", "bogus": 1)"); }});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.Events("scene").size(), 2u) << "the first edit reloads, the broken one does not";
  EXPECT_NE(run.output.find("UsedBlock.json: component UsedBlock: unknown field 'bogus'"), std::string::npos)
      << run.output;
  json block = room.Entity("Blocks/Block");
  ASSERT_TRUE(block.is_object());
  bool sized = false;
  for (const json& c : block["components"])
    if (c["type"] == "BoxCollider2D") sized = c["fields"]["size"] == json::array({2.0, 1.0});
  EXPECT_TRUE(sized) << "the block has the edited template's collider";
  EXPECT_NEAR(PlayerAt(run, 199).first, PlayerAt(run, 119).first, 1e-3);
}

// A save while a goal hands the player over (here a warp pipe the player
// stands on and crouches into) does not cancel the hand-over: the reload waits,
// says so, and the player arrives in the pipe's scene.
TEST(ReloadRun, AnEditDuringAGoalsHandOverWaitsForItToEnd) {
  ReloadRoom room;
  ReloadRoom::Edit(room.map, R"(name="Player" type="Player" x="56" y="208")",
                   R"(name="Player" type="Player" x="56" y="168")");
  ReloadRoom::Edit(room.map, R"(name="Spawn 0" x="56" y="208")", R"(name="Spawn 0" x="56" y="168")");
  ReloadRoom::Edit(room.map, R"(<object id="11" name="KillPlane")",
                   R"(<object id="12" name="Pipe" type="WarpPipe" x="56" y="208"><properties>)"
                   R"(<property name="nextScene" value="Sandbox"/></properties><point/></object>)"
                   "\n" R"(<object id="11" name="KillPlane")");
  const char* script =
      "30 hold Crouch\n"
      "120 wait reload\n";  // the player has sunk into the pipe by frame 103
  test::GameRun run = room.Play(script, {[&] { ReloadRoom::Edit(room.map, R"(x="264")", R"(x="488")"); }},
                                {"--frames", "600"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string log = Messages(run);
  EXPECT_NE(log.find("room.tmx changed while a goal is handing the player over to the next scene; the scene is "
                     "reloaded when that is over"),
            std::string::npos)
      << log;
  EXPECT_EQ(run.SceneNames().back(), "Sandbox") << log;
  EXPECT_EQ(log.find("reload: scene 'World 09' reloaded"), std::string::npos) << log;
}

TEST(ReloadRun, WaitingForAReloadNeedsHeadlessReload) {
  ReloadRoom room;
  test::WriteFile(room.dir + "/input.txt", kWalkThenWait);
  test::GameRun run = test::RunGame({"--headless", "--data", room.data, "--scene-file", room.map, "--frames", "10",
                                     "--prefs", room.prefs, "--input", room.dir + "/input.txt"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("input.txt:3: 'wait reload' works in a headless run with --reload only"),
            std::string::npos)
      << run.output;
}

}  // namespace
