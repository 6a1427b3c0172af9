#pragma once
// JSON Lines trace of a run: one object per physics step, plus event objects
// ({"event": "scene"|"log"|"paused"|"resumed"|"card", ...}) as they happen. The game
// adds its own sections to each step object through `stepExtras`.
//
// Watched entities (`Watch`, the --watch option) add to every step
//   "watch": {"PATH": {"exists", "active", "x", "y", "vx", "vy", "tag", "layer"}}
// for the entity the path names: its full path from a root entity, or else
// the end of a path ("Ghost 1" or "Enemies/Ghost 1" under any parent), as the
// input script's `click` names buttons. Inactive entities are found too; an
// entity that is gone (or never was) reads "exists": false; velocities are 0
// without a body.
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Runtime;

class Trace {
 public:
  ~Trace();
  /// Opens the file and hooks into the runtime; false with `error` on failure.
  bool Open(const std::string& path, Runtime& runtime, std::string& error);
  /// Closes the file; false with `error` (the file and the reason) when any
  /// write or the close failed, e.g. on a full disk.
  bool Close(std::string& error);
  void Close();
  /// Hands what was written so far to the file (for a reader that follows it).
  void Flush();

  /// Adds sections (e.g. "player") to each step object.
  std::function<void(nlohmann::json&)> stepExtras;

  /// Adds an entity path to follow in every step object.
  void Watch(const std::string& path);

  /// Writes an event object and flushes it to the file.
  void WriteEvent(nlohmann::json event);
  void WriteStep();
  /// Writes "paused"/"resumed" when the time scale crossed zero since the last call.
  void CheckPause();
  /// Writes {"event": "card", "open": true|false} when a full-screen card
  /// (the runtime's Suspension) came up or went away since the last call.
  void CheckCard();

 private:
  struct Watched {
    std::string path;
    EntityRef entity;  // last entity the path named, re-checked every step
  };
  void Write(const nlohmann::json& j);
  nlohmann::json WatchState(Watched& w);

  std::vector<Watched> watched_;
  std::ofstream out_;
  Runtime* runtime_ = nullptr;
  int logSink_ = 0;
  bool paused_ = false;
  bool card_ = false;
  std::string path_;
  std::string writeError_;  // the first failed write, with its reason
};

}  // namespace engine
