// The HTTP probe end to end: the real game binary in the Diagnostics scene
// against an HTTPS server this test starts on 127.0.0.1 with a certificate
// made for the occasion. Nothing leaves the loopback.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RunGame.h"

// Drives the game's probe against a local server and judges the result from both ends: the log
// lines in the game's trace, and the connection and request files in the server's folder.
// HttpsServer owns the child process and that folder, and each test checks Ready() before it uses
// the address. RunProbe writes one user configuration, runs the game to its end and returns the
// matching log lines, which OnlyLine reduces to one message. The server object must outlive the
// runs and the reads of its files, because its destructor deletes the folder.
extern char** environ;

using nlohmann::json;

namespace {

const std::string SERVER_SCRIPT = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/probe/https_server.py";

// The server script as a child process, stopped when the test ends.
class HttpsServer {
 public:
  // Returns once the port file appears or 30 seconds have passed, and reports no failure itself:
  // callers learn of it through Ready(). A failed spawn leaves pid_ at 0, which skips the wait.
  HttpsServer(const std::string& mode) : dir_(test::TempDir("underfoot-https")) {
    std::vector<std::string> args = {"python3", SERVER_SCRIPT, dir_, mode};
    std::vector<char*> argv;
    // These pointers point into the strings of args, so args must stay unchanged until
    // posix_spawnp has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string logPath = dir_ + "/server.log";
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open of descriptor 1: descriptor 2 becomes a copy of it, so errors land in
    // server.log too, where Why() reads them.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);

    // Making the key takes a moment.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ && std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(dir_ + "/port")) {
        port_ = std::atoi(test::ReadFile(dir_ + "/port").c_str());
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~HttpsServer() {
    // The guard matters because kill with pid 0 would signal the test's own process group.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child, and makes sure it has ended before its folder is removed.
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Ready() const { return port_ > 0; }
  std::string Why() const { return "the test server did not start (needs python3 and openssl): " + test::ReadFile(dir_ + "/server.log"); }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string CertFile() const { return dir_ + "/cert.pem"; }
  int Connections() const { return std::atoi(test::ReadFile(dir_ + "/connections").c_str()); }
  std::string Requests() const { return test::ReadFile(dir_ + "/requests"); }

 private:
  std::string dir_;
  pid_t pid_ = 0;
  int port_ = 0;
};

// Sets an environment variable for this test's child processes.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so it must outlive the object, as a string literal does.
  // had_ tells a variable that was unset from one that was set to an empty value.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// Runs the Diagnostics scene headless with `probe` as the user's configuration
// of the probe, and returns the probe's log lines from the trace.
std::vector<json> RunProbe(const json& probe, std::string* output = nullptr) {
  std::string dir = test::TempDir("underfoot-probe");
  // The user's configuration folder is found through XDG_DATA_HOME.
  std::string userDir = dir + "/xdg/underfoot/underfoot";
  std::filesystem::create_directories(userDir);
  test::WriteFile(userDir + "/config.json", json{{"probe", probe}}.dump());
  // Must be set before RunGame, since a process gets its environment when it starts. The old value
  // returns when this function ends.
  ScopedEnv env("XDG_DATA_HOME", dir + "/xdg");
  std::string trace = dir + "/trace.jsonl";
  test::GameRun r = test::RunGame(
      {"--headless", "--scene", "Diagnostics", "--frames", "5", "--prefs", dir + "/prefs.sqlite3", "--trace", trace},
      trace);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  if (output) *output = r.output;
  std::vector<json> lines;
  for (auto& e : r.Events("log"))
    if (e["message"].get<std::string>().rfind("search?q=hi", 0) == 0) lines.push_back(e);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return lines;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Without a line it
// returns an empty string, so the caller's comparison fails instead of reading past the vector.
std::string OnlyLine(const std::vector<json>& lines) {
  EXPECT_EQ(lines.size(), 1u);
  if (lines.empty()) return "";
  EXPECT_EQ(lines[0]["level"], "info");
  return lines[0]["message"];
}

const std::string ERROR_PREFIX = "search?q=hi: Error: ";

TEST(ProbeRunTest, AnUntrustedCertificateIsRefusedAndATrustedOneGivesTheBody) {
  HttpsServer server("answer");
  ASSERT_TRUE(server.Ready()) << server.Why();

  std::string refused = OnlyLine(RunProbe({{"host", server.Host()}}));
  EXPECT_EQ(refused.rfind(ERROR_PREFIX, 0), 0u) << refused;
  EXPECT_NE(refused.find("certificate"), std::string::npos) << refused;
  EXPECT_EQ(server.Requests(), "") << "no request goes to a server that failed verification";

  std::string received = OnlyLine(RunProbe({{"host", server.Host()}, {"caFile", server.CertFile()}}));
  // The same server and host as above, so the added caFile alone turns the refusal into an answer.
  EXPECT_EQ(received, "search?q=hi:\nReceived: {\"products\": [{\"id\": 1, \"name\": \"hi-hat\"}]}");
  EXPECT_EQ(server.Requests(), "GET /api/v1/product/search?q=hi HTTP/1.1\n");
}

TEST(ProbeRunTest, AnErrorStatusIsReceivedWithItsBody) {
  HttpsServer server("notfound");
  ASSERT_TRUE(server.Ready()) << server.Why();
  // An error status still takes the "Received" form, without ERROR_PREFIX: that prefix is expected
  // where no answer came back.
  EXPECT_EQ(OnlyLine(RunProbe({{"host", server.Host()}, {"caFile", server.CertFile()}})),
            "search?q=hi:\nReceived: no such page");
}

TEST(ProbeRunTest, AServerThatNeverAnswersEndsInATimeOutError) {
  HttpsServer server("silent");
  ASSERT_TRUE(server.Ready()) << server.Why();
  std::string line = OnlyLine(RunProbe({{"host", server.Host()}, {"caFile", server.CertFile()}, {"timeoutSeconds", 1}}));
  EXPECT_EQ(line.rfind(ERROR_PREFIX, 0), 0u) << line;
  EXPECT_NE(line.find("time"), std::string::npos) << line;
  // Shows that the probe did reach the server before timing out, and did not connect a second
  // time.
  EXPECT_EQ(server.Connections(), 1);
}

// A stop signal ends the wait between headless frames for a request that is
// still out: the run does not sit out the request's time-out (60 s here).
TEST(ProbeRunTest, AStopSignalDoesNotWaitForAPendingRequest) {
  HttpsServer server("silent");
  ASSERT_TRUE(server.Ready()) << server.Why();
  std::string dir = test::TempDir("underfoot-probe-stop");
  std::string userDir = dir + "/xdg/underfoot/underfoot";
  std::filesystem::create_directories(userDir);
  test::WriteFile(userDir + "/config.json",
                  json{{"probe", {{"host", server.Host()}, {"caFile", server.CertFile()}, {"timeoutSeconds", 60}}}}.dump());
  ScopedEnv env("XDG_DATA_HOME", dir + "/xdg");
  pid_t pid = test::SpawnGame(UNDERFOOT_BINARY,
                              {"--headless", "--scene", "Diagnostics", "--frames", "1000", "--prefs",
                               dir + "/prefs.sqlite3", "--dump-scene", dir + "/scene.json"},
                              dir + "/output.txt");
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 600 && server.Connections() < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(server.Connections(), 1) << test::ReadFile(dir + "/output.txt");
  kill(pid, SIGTERM);
  // Generous, yet well inside the request's time-out.
  int code = -1;
  for (int i = 0; i < 400 && code < 0; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    else std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (code < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(code, 128 + SIGTERM) << test::ReadFile(dir + "/output.txt");
  EXPECT_TRUE(std::filesystem::exists(dir + "/scene.json"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// A time-out that is not a positive number of seconds is refused, not bent into 1 ms.
TEST(ProbeRunTest, ANegativeTimeOutIsRefused) {
  HttpsServer server("answer");
  ASSERT_TRUE(server.Ready()) << server.Why();
  std::string output;
  std::string line =
      OnlyLine(RunProbe({{"host", server.Host()}, {"caFile", server.CertFile()}, {"timeoutSeconds", -5}}, &output));
  EXPECT_NE(output.find("probe.timeoutSeconds = -5 is refused"), std::string::npos) << output;
  EXPECT_EQ(line.rfind("search?q=hi:\nReceived: ", 0), 0u) << line << ": the default time-out is kept";
}

TEST(ProbeRunTest, NoConfiguredHostSendsNothing) {
  HttpsServer server("answer");
  ASSERT_TRUE(server.Ready()) << server.Why();
  // The shipped configuration has no host; a user file that names none changes nothing.
  for (const json& probe : {json::object(), json{{"host", ""}, {"caFile", server.CertFile()}}}) {
    std::string line = OnlyLine(RunProbe(probe));
    EXPECT_EQ(line.rfind(ERROR_PREFIX, 0), 0u) << line;
    EXPECT_NE(line.find("probe.host"), std::string::npos) << line;
  }
  // Read after both runs, so a connection from either configuration would show.
  EXPECT_EQ(server.Connections(), 0);
}

}  // namespace
