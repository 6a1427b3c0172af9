/*
 * Starts the game binary as a child process, waits for it to end, and turns what it leaves behind
 * into values a test can check. RunGame passes through RunGameBinary to SpawnGame and WaitGame,
 * and the output and trace files are read only after the wait. The child inherits this process's
 * environment, so a ScopedUserConfig has to be alive when the game starts. Temporary folders go on
 * one shared list that is cleared at process exit.
 */
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

extern char** environ;

namespace test {

std::vector<nlohmann::json> GameRun::Steps() const {
  std::vector<nlohmann::json> out;
  for (auto& j : trace)
    if (!j.contains("event")) out.push_back(j);
  return out;
}

std::vector<nlohmann::json> GameRun::Events(const std::string& kind) const {
  std::vector<nlohmann::json> out;
  for (auto& j : trace)
    if (j.contains("event") && j["event"] == kind) out.push_back(j);
  return out;
}

std::vector<std::string> GameRun::SceneNames() const {
  std::vector<std::string> names;
  // A scene opened twice is listed twice, since each "scene" event adds its own entry.
  for (const auto& e : Events("scene")) names.push_back(e["name"]);
  return names;
}

bool GameRun::Died() const {
  for (const auto& j : trace)
    if (!j.contains("event") && j.contains("level") && j["level"]["dying"].get<bool>()) return true;
  return false;
}

namespace {

// Every folder TempDir made in this test process. They go when the process
// ends (each test runs in a process of its own), so a whole suite leaves
// nothing behind in the temporary folder; a failed test keeps its folders
// for a look, and so does every test while UNDERFOOT_KEEP_TEST_DIRS is set.
std::vector<std::string>& MadeDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveMadeDirs() {
  if (std::getenv("UNDERFOOT_KEEP_TEST_DIRS")) return;
  if (const auto* unit = ::testing::UnitTest::GetInstance(); unit && unit->Failed()) return;
  for (const auto& dir : MadeDirs()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

}  // namespace

std::string TempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp writes the final name over the six X characters in place, so it needs the string's own
  // writable buffer.
  char* made = mkdtemp(tmpl.data());
  if (!made) return std::string();
  // Registered once, with the first folder. The call to MadeDirs() builds the static list before
  // atexit runs, and exit work goes in reverse order, so the handler still finds the list alive.
  if (MadeDirs().empty()) std::atexit(RemoveMadeDirs);
  MadeDirs().push_back(made);
  return std::string(made);
}

ScopedUserConfig::ScopedUserConfig(const nlohmann::json& config) : root_(TempDir("underfoot-userconfig")) {
  folder_ = root_ + "/xdg/underfoot/underfoot";
  std::filesystem::create_directories(folder_);
  WriteFile(folder_ + "/config.json", config.dump(2));
  // had_ keeps a variable that was set but empty apart from one that was not set, so the
  // destructor can restore either state exactly.
  if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old, had_ = true;
  setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
}

ScopedUserConfig::~ScopedUserConfig() {
  if (had_) setenv("XDG_DATA_HOME", old_.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::error_code ec;
  // The folder also stays on TempDir's list; remove_all on a path that is already gone is no
  // error, so the later pass at exit does no harm.
  std::filesystem::remove_all(root_, ec);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

long long LastCommandFrame(const std::string& script) {
  long long last = 0;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long long frame = 0;
    // A line that does not start with a number fails the read and is skipped. Taking the maximum
    // means the commands need not be in frame order: frames 120 and 30 give 120.
    if (words >> frame) last = std::max(last, frame);
  }
  return last;
}

std::string ShiftedScript(const std::string& script, long long offset) {
  std::ostringstream out;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long long frame = 0;
    if (!(words >> frame)) continue;  // comments and blank lines
    std::string rest;
    // The rest keeps its leading space, so "12 press jump" with an offset of 100 comes out as "112
    // press jump".
    std::getline(words, rest);
    out << frame + offset << rest << "\n";
  }
  return out.str();
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& tracePath) {
  return RunGameBinary(UNDERFOOT_BINARY, args, tracePath);
}

std::map<std::string, nlohmann::json> DumpByPath(const std::string& dumpFile) {
  std::ifstream in(dumpFile);
  // With exceptions off, a missing or malformed file gives a discarded value, which fails the
  // is_object test below and leaves the result empty.
  nlohmann::json dump = nlohmann::json::parse(in, nullptr, false);
  std::map<std::string, nlohmann::json> out;
  std::vector<nlohmann::json> todo;
  if (dump.is_object() && dump["entities"].is_array()) todo = dump["entities"].get<std::vector<nlohmann::json>>();
  while (!todo.empty()) {
    nlohmann::json e = std::move(todo.back());
    todo.pop_back();
    // The children are copied to the work list before the erase drops them from their parent; an
    // entity without children adds nothing.
    for (auto& c : e["children"]) todo.push_back(c);
    e.erase("children");
    // Copied out first, because the next line moves the entity away.
    const std::string path = e["path"];
    out[path] = std::move(e);
  }
  return out;
}

nlohmann::json DumpFields(const std::map<std::string, nlohmann::json>& byPath, const std::string& path,
                          const std::string& type) {
  auto it = byPath.find(path);
  if (it == byPath.end()) return nlohmann::json();
  for (auto& c : it->second["components"])
    if (c["type"] == type) return c["fields"];
  return nlohmann::json();
}

nlohmann::json PrefsDump(const std::string& prefsPath) {
  GameRun r = RunGame({"--prefs-dump", "--prefs", prefsPath});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The output holds stderr too, so any text ahead of the first brace is skipped before parsing.
  const auto start = r.output.find('{');
  return nlohmann::json::parse(r.output.substr(start == std::string::npos ? 0 : start), nullptr, false);
}

pid_t SpawnGame(const std::string& binary, const std::vector<std::string>& args, const std::string& outPath) {
  std::vector<std::string> argvStore;
  argvStore.push_back(binary);
  for (auto& a : args) argvStore.push_back(a);
  std::vector<char*> argv;
  // Pointers are taken only once argvStore is complete, since a later push_back could move the
  // strings and leave them dangling.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open of descriptor 1: stderr becomes a copy of it, so both streams share one
  // file position and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The final 0 keeps a driver the caller has already chosen.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int WaitGame(pid_t pid) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A game ended by SIGKILL (9) gives 137, while -1 means there was no child to wait for.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> trace;
  std::ifstream t(path);
  // A line that does not parse stays in the list as a discarded value instead of throwing; blank
  // lines are left out.
  for (std::string line; std::getline(t, line);)
    if (!line.empty()) trace.push_back(nlohmann::json::parse(line, nullptr, false));
  return trace;
}

GameRun RunGameBinary(const std::string& binary, const std::vector<std::string>& args, const std::string& tracePath) {
  GameRun run;
  const std::string outPath = TempDir("underfoot-run") + "/output.txt";
  const pid_t pid = SpawnGame(binary, args, outPath);
  // When the start fails, exitCode keeps its initial -1.
  if (pid > 0) run.exitCode = WaitGame(pid);
  run.output = ReadFile(outPath);
  if (!tracePath.empty()) run.trace = ReadTrace(tracePath);
  return run;
}

}  // namespace test
