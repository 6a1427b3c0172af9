#pragma once
// Runs the real `underfoot` binary (end-to-end tests) and reads its trace.
#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace test {

struct GameRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
  std::vector<nlohmann::json> trace;

  /// Step objects only (lines without "event").
  std::vector<nlohmann::json> Steps() const;
  /// Event objects of one kind ("scene", "log", "paused", "resumed").
  std::vector<nlohmann::json> Events(const std::string& kind) const;
  /// The names of the scenes the run opened, in order.
  std::vector<std::string> SceneNames() const;
  /// Whether any step shows the player dying.
  bool Died() const;
};

/// A fresh temporary folder for one test (removed by the caller if wanted).
std::string TempDir(const std::string& prefix);

/// Writes `text` to `path`.
void WriteFile(const std::string& path, const std::string& text);

/// The whole file (empty when it cannot be read).
std::string ReadFile(const std::string& path);

/// The frame of the last command of an input script (0 when it has none).
long long LastCommandFrame(const std::string& script);

/// An input script with every command's frame moved on by `offset` frames
/// (comments and blank lines dropped).
std::string ShiftedScript(const std::string& script, long long offset);

/// Runs underfoot with the arguments (each passed as one argv entry, no shell)
/// and, when `tracePath` is given, reads the trace it wrote.
GameRun RunGame(const std::vector<std::string>& args, const std::string& tracePath = "");

/// The preference store at `prefsPath` as `--prefs-dump` prints it (a
/// discarded value when it prints none); the dump must succeed.
nlohmann::json PrefsDump(const std::string& prefsPath);

/// A headless run in a folder of its own: its preference store, trace and
/// input script live there, so runs of one session share saved progress.
struct GameSession {
  explicit GameSession(const std::string& prefix = "underfoot-e2e")
      : dir(TempDir(prefix)), prefs(dir + "/prefs.sqlite3"), trace(dir + "/trace.jsonl"), script(dir + "/input.txt") {}
  std::string dir, prefs, trace, script;

  /// Writes `input` as the script and runs headless with the session's store and trace.
  GameRun Play(std::vector<std::string> args, const std::string& input) {
    WriteFile(script, input);
    args.insert(args.end(), {"--headless", "--prefs", prefs, "--trace", trace, "--input", script});
    return RunGame(args, trace);
  }
  /// The session's preference store.
  nlohmann::json Prefs() const { return PrefsDump(prefs); }
};

/// Starts `binary` with the arguments (no shell), stdout and stderr into
/// `outPath`, stdin from /dev/null, SDL on its dummy drivers; -1 when it cannot
/// start. For runs a test watches or stops while they go on.
pid_t SpawnGame(const std::string& binary, const std::vector<std::string>& args, const std::string& outPath);

/// Waits for a started game: its exit code, 128 + the signal when one ended it.
int WaitGame(pid_t pid);

/// The entities of a --dump-scene file by path ("Menu/Main Menu/Canvas"), each
/// without its children (empty when the file does not read as a dump).
std::map<std::string, nlohmann::json> DumpByPath(const std::string& dumpFile);

/// The fields of the component of `type` of the entity at `path` in a dump
/// read by DumpByPath (null when either is missing).
nlohmann::json DumpFields(const std::map<std::string, nlohmann::json>& byPath, const std::string& path,
                          const std::string& type);

/// A JSON Lines trace as written by --trace.
std::vector<nlohmann::json> ReadTrace(const std::string& path);

/// The same with another copy of the binary (tests of where it looks for its data).
GameRun RunGameBinary(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& tracePath = "");

/// For its lifetime the games a test starts read `config` as the user's
/// configuration override (`config.json` in the configuration folder, found
/// through XDG_DATA_HOME, set to a temporary folder and restored after).
class ScopedUserConfig {
 public:
  explicit ScopedUserConfig(const nlohmann::json& config);
  ~ScopedUserConfig();
  ScopedUserConfig(const ScopedUserConfig&) = delete;
  ScopedUserConfig& operator=(const ScopedUserConfig&) = delete;
  /// The user's configuration folder the games see.
  const std::string& Folder() const { return folder_; }

 private:
  std::string root_, folder_, old_;
  bool had_ = false;
};

/// The user configuration of runs that count on an advert card at every scene
/// change: the interstitial frequency cap off.
inline nlohmann::json UncappedAdverts() {
  return {{"ads", {{"interstitialMinSeconds", 0}, {"interstitialStartSeconds", 0}}}};
}

}  // namespace test
