#pragma once
// JSON Lines trace of a run: one object per physics step, plus event objects
// ({"event": "scene"|"log"|"paused"|"resumed", ...}) as they happen. The game
// adds its own sections to each step object through `stepExtras`.
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

namespace engine {

class Runtime;

class Trace {
 public:
  ~Trace();
  /// Opens the file and hooks into the runtime; false with `error` on failure.
  bool Open(const std::string& path, Runtime& runtime, std::string& error);
  void Close();

  /// Adds sections (e.g. "player") to each step object.
  std::function<void(nlohmann::json&)> stepExtras;

  void WriteEvent(nlohmann::json event);
  void WriteStep();
  /// Writes "paused"/"resumed" when the time scale crossed zero since the last call.
  void CheckPause();

 private:
  void Write(const nlohmann::json& j);
  std::ofstream out_;
  Runtime* runtime_ = nullptr;
  int logSink_ = 0;
  bool paused_ = false;
};

}  // namespace engine
