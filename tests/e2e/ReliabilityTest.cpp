// End-to-end runs that must fail cleanly or stop cleanly: bad flags and input
// scripts are refused before the run starts; SIGTERM and SIGINT end a long
// headless run after the current frame with its files written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/RunGame.h"


namespace {

TEST(ReliabilityRunTest, BadFlagsAndScriptsAreRefusedBeforeTheRun) {
  const std::string dir = test::TempDir("underfoot-refuse");
  const std::string script = dir + "/input.txt";
  const std::string trace = dir + "/trace.jsonl";
  struct Case {
    std::vector<std::string> args;
    const char* script;  // nullptr: no --input
    std::string message;
  };
  const Case cases[] = {
      {{"--frames", "0"}, nullptr, "--frames: '0' is not a whole number of frames of at least 1"},
      {{"--fps", "nan"}, nullptr, "--fps: 'nan' is not a frame rate from 1 to 1000"},
      {{"--fps", "inf"}, nullptr, "--fps: 'inf' is not a frame rate from 1 to 1000"},
      {{}, "0 axis Horizontal nan\n", script + ":1: axis value 'nan' is not a number from -1 to 1"},
      {{}, "0 axis Horizontal 1\n5 hold Fly\n", script + ":2: 'Fly' is not a button of the input map"},
      {{}, "# up\n0 axis Vertical 1\n", script + ":2: 'Vertical' is not an axis of the input map"},
      // A huge bad value is shown cut, not whole.
      {{}, nullptr, script + ":1: '" + std::string(60, '7') + "… (1000000 bytes)' is not a number"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--scene", "Sandbox", "--frames", "30", "--prefs",
                                     dir + "/prefs.sqlite3", "--trace", trace};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.script || c.message.find("bytes)") != std::string::npos) {
      test::WriteFile(script, c.script ? c.script : "0 axis Horizontal " + std::string(1000000, '7') + "\n");
      args.insert(args.end(), {"--input", script});
    }
    std::filesystem::remove(trace);
    test::GameRun r = test::RunGame(args, trace);
    EXPECT_NE(r.exitCode, 0) << c.message;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 2000);
    EXPECT_LT(r.output.size(), 4000u) << c.message;
    EXPECT_TRUE(r.Steps().empty()) << c.message << ": no frame ran";
  }
}

// Replaces the first `from` in the file with `to` (the text must be there).
void Edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = test::ReadFile(path);
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << path << " has no '" << from << "'";
  test::WriteFile(path, text.replace(at, from.size(), to));
}

// --check-data loads what a run loads; each of these used to pass as "data OK".
TEST(ReliabilityRunTest, CheckDataReportsFilesAGameRunCouldNotUse) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"input map is a folder",
       [](const std::string& d) {
         fs::remove(d + "/input.json");
         fs::create_directories(d + "/input.json");
       },
       "/input.json: is a folder, not a file"},
      {"truncated sprite sheet",
       [](const std::string& d) {
         std::ifstream in(d + "/sprites/items.json");
         std::string text((std::istreambuf_iterator<char>(in)), {});
         test::WriteFile(d + "/sprites/items.json", text.substr(0, text.size() / 2));
       },
       "/sprites/items.json:"},
      {"tileset image that is not a PNG",
       [](const std::string& d) { test::WriteFile(d + "/sprites/tiles.png", "GIF89a not a png"); },
       "tileset 'tiles': image '"},
      {"damaged tileset image",
       [](const std::string& d) {
         std::ifstream in(d + "/sprites/tiles.png", std::ios::binary);
         std::string png((std::istreambuf_iterator<char>(in)), {});
         test::WriteFile(d + "/sprites/tiles.png", png.substr(0, 40));
       },
       "cannot be used: the PNG image is damaged"},
      {"a 45-byte PNG that declares 65,535 × 65,535 pixels",
       [](const std::string& d) {
         std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\0\0\0\0", 33);
         test::WriteFile(d + "/sprites/tiles.png", png + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));
       },
       "tiles.png' cannot be used: the image is 65535 × 65535 pixels, more than the game reads"},
      // Hostile values the loaders take as they are: each needs its own message.
      {"a body type 99",
       [](const std::string& d) { Edit(d + "/templates/Player.json", "\"bodyType\": 0", "\"bodyType\": 99"); },
       "sandbox.tmx: Characters/Player (Rigidbody2D): bodyType 99 is not a body type (0 Dynamic, 1 Kinematic, 2 Static)"},
      {"20 bodies on one entity",
       [](const std::string& d) {
         std::string more;
         for (int i = 0; i < 19; ++i) more += "{\"type\": \"Rigidbody2D\"}, ";
         Edit(d + "/templates/Player.json", "\"components\": [", "\"components\": [" + more);
       },
       "sandbox.tmx: Characters/Player: 20 Rigidbody2D components on one entity; it can have one"},
      {"three Players",
       [](const std::string& d) {
         Edit(d + "/scenes/sandbox.tmx", "<object id=\"6\" name=\"Player\"",
              "<object id=\"9001\" name=\"Player 2\" type=\"Player\" x=\"80\" y=\"272\"/>\n"
              "<object id=\"9002\" name=\"Player 3\" type=\"Player\" x=\"96\" y=\"272\"/>\n"
              "<object id=\"6\" name=\"Player\"");
       },
       "sandbox.tmx: 3 Players ("},
      {"an advert card time of 1e308 s",
       [](const std::string& d) {
         Edit(d + "/config.json", "\"desktopCardSeconds\": 2.0", "\"desktopCardSeconds\": 1e308");
       },
       "config.json: ads.desktopCardSeconds = 1e+308 is refused: it takes a number of seconds from 0 to 3600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = test::TempDir("underfoot-checkdata");
    fs::copy(UNDERFOOT_DATA_DIR, dir, fs::copy_options::recursive);
    c.damage(dir);
    test::GameRun r = test::RunGame({"--check-data", "--data", dir});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(r.output.find("data OK"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output.substr(0, 2000);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

// Starts the game without waiting for it.
pid_t Spawn(const std::vector<std::string>& args, const std::string& outPath) {
  return test::SpawnGame(UNDERFOOT_BINARY, args, outPath);
}

// Waits up to `seconds` for the process; -1 when it is still running (then it is killed).
int WaitFor(pid_t pid, int seconds) {
  // Twenty polls of 50 ms make a second, so 30 seconds are 600 polls.
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    // A process killed by a signal is given as 128 plus its number, as shells do: SIGTERM, 15,
    // gives 143.
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // SIGKILL cannot be caught, so the blocking waitpid after it returns and leaves no zombie.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(ReliabilityRunTest, SigtermSigintAndSighupEndAHeadlessRunAfterTheCurrentFrame) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const std::string dir = test::TempDir("underfoot-signal");
    const std::string trace = dir + "/trace.jsonl", dump = dir + "/scene.json", shot = dir + "/shot.png";
    pid_t pid = Spawn({"--headless", "--scene", "Sandbox", "--frames", "1000000000", "--prefs", dir + "/prefs.sqlite3",
                       "--trace", trace, "--dump-scene", dump, "--screenshot", shot},
                      dir + "/output.txt");
    ASSERT_GT(pid, 0);
    // Signal once the run is under way (the trace has steps).
    auto traced = [&] {
      std::error_code ec;
      auto size = std::filesystem::file_size(trace, ec);
      return !ec && size >= 4096;
    };
    for (int i = 0; i < 200 && !traced(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, sig);
    EXPECT_EQ(WaitFor(pid, 30), 128 + sig) << "signal " << sig;
    // Ended cleanly: the scene dump was written and every trace line is whole.
    std::ifstream d(dump);
    EXPECT_FALSE(nlohmann::json::parse(d, nullptr, false).is_discarded());
    std::ifstream t(trace);
    std::string line, last;
    while (std::getline(t, line)) last = line;
    EXPECT_FALSE(nlohmann::json::parse(last, nullptr, false).is_discarded()) << last;
    EXPECT_EQ(test::ReadFile(shot).substr(1, 3), "PNG") << "signal " << sig;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

// An output that cannot be written (a full disk; /dev/full here) fails the
// run, naming the file and the reason, instead of leaving a cut-off file.
TEST(ReliabilityRunTest, OutputsThatCannotBeWrittenFailTheRun) {
  const std::string dir = test::TempDir("underfoot-full");
  const std::pair<const char*, const char*> cases[] = {
      {"--trace", "cannot write the trace file /dev/full: No space left on device"},
      {"--dump-scene", "cannot write the scene dump /dev/full: No space left on device"},
      {"--screenshot", "screenshot /dev/full: cannot write the image: No space left on device"},
      {"--map-picture", "map picture /dev/full: cannot write the image: No space left on device"},
  };
  for (auto& [option, message] : cases) {
    test::GameRun r = test::RunGame(
        {"--headless", "--scene", "Sandbox", "--frames", "30", "--prefs", dir + "/prefs.sqlite3", option, "/dev/full"});
    EXPECT_EQ(r.exitCode, 1) << option << "\n" << r.output;
    EXPECT_NE(r.output.find(message), std::string::npos) << r.output;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A store that cannot be written at start (on a file system mounted read-only
// here) keeps the run going with its progress, and the player is told once.
TEST(ReliabilityRunTest, AStoreThatCannotBeWrittenIsShownAndThePlayerIsTold) {
  const std::string dir = test::TempDir("underfoot-readonly");
  const std::string disk = dir + "/disk";
  std::filesystem::create_directories(disk);
  if (std::system(("mount -t tmpfs -o size=1m tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const std::string prefs = disk + "/prefs.sqlite3", trace = dir + "/trace.jsonl";
  // One run to make a store with progress in it, then the disk goes read-only.
  test::RunGame({"--headless", "--scene", "Sandbox", "--frames", "5", "--prefs", prefs});
  const nlohmann::json before = test::PrefsDump(prefs);
  ASSERT_EQ(std::system(("mount -o remount,ro '" + disk + "'").c_str()), 0);

  test::GameRun r = test::RunGame(
      {"--headless", "--scene", "Sandbox", "--frames", "60", "--prefs", prefs, "--trace", trace}, trace);
  std::system(("umount -l '" + disk + "'").c_str());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  int notices = 0;
  for (const auto& e : r.Events("log"))
    if (e["message"] == "notice shown: Progress cannot be saved: the save file is read-only") ++notices;
  EXPECT_EQ(notices, 1) << r.output;
  EXPECT_EQ(r.output.find("moved it to"), std::string::npos) << "not treated as damaged";
  EXPECT_FALSE(before.empty());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
