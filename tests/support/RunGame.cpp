#include "support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string TempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  char* made = mkdtemp(tmpl.data());
  return made ? std::string(made) : std::string();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

GameRun RunGame(const std::vector<std::string>& args, const std::string& tracePath) {
  return RunGameBinary(UNDERFOOT_BINARY, args, tracePath);
}

GameRun RunGameBinary(const std::string& binary, const std::vector<std::string>& args, const std::string& tracePath) {
  GameRun run;
  std::string outPath = TempDir("underfoot-run") + "/output.txt";
  std::vector<std::string> argvStore;
  argvStore.push_back(binary);
  for (auto& a : args) argvStore.push_back(a);
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream out(outPath);
  std::stringstream ss;
  ss << out.rdbuf();
  run.output = ss.str();
  if (!tracePath.empty()) {
    std::ifstream t(tracePath);
    std::string line;
    while (std::getline(t, line))
      if (!line.empty()) run.trace.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return run;
}

}  // namespace test
