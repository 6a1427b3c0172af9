#pragma once
// FileWatch: notices that files were saved, by polling their modification
// time, size and identity (cheap: one stat per file a poll). An editor may
// write a file in several goes, so a change is reported only once the files
// have looked the same on two polls in a row, one interval apart.
#include <chrono>
#include <string>
#include <vector>

namespace engine {

class FileWatch {
 public:
  using Clock = std::chrono::steady_clock;

  /// What a file looked like at one poll.
  struct Stamp {
    bool exists = false;
    long long modifiedNs = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& path);

  explicit FileWatch(Clock::duration interval = std::chrono::milliseconds(150)) : interval_(interval) {}

  /// Watches `files` from now on; their present state counts as seen.
  void Reset(std::vector<std::string> files, Clock::time_point now = Clock::now());
  /// At most once an interval: the files changed since they were last seen
  /// and steady since the previous poll; empty otherwise (also between polls).
  std::vector<std::string> Poll(Clock::time_point now = Clock::now());
  /// The files' present state counts as seen (a change that was handled).
  void Accept();

  const std::vector<std::string>& files() const { return files_; }

 private:
  std::vector<Stamp> StampAll() const;

  Clock::duration interval_;
  std::vector<std::string> files_;
  std::vector<Stamp> seen_;      // as last loaded or handled
  std::vector<Stamp> previous_;  // at the previous poll
  Clock::time_point lastPoll_{};
};

}  // namespace engine
