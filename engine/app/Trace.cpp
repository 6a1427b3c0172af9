#include "engine/app/Trace.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, Runtime& runtime, std::string& error) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = "cannot write the trace file " + path;
    return false;
  }
  runtime_ = &runtime;
  paused_ = Time::timeScale == 0;
  logSink_ = Log::AddSink([this](LogLevel level, const std::string& message) {
    WriteEvent({{"event", "log"}, {"level", LogLevelName(level)}, {"message", message}});
  });
  runtime.scenes().onLoaded.push_back([this](const std::string& name) {
    if (out_.is_open()) WriteEvent({{"event", "scene"}, {"name", name}});
  });
  return true;
}

void Trace::Close() {
  if (logSink_) {
    Log::RemoveSink(logSink_);
    logSink_ = 0;
  }
  if (out_.is_open()) out_.close();
}

void Trace::Write(const nlohmann::json& j) {
  if (!out_.is_open()) return;
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::WriteEvent(nlohmann::json event) {
  event["frame"] = Time::frameCount - 1;
  Write(event);
}

void Trace::WriteStep() {
  CheckPause();
  nlohmann::json j;
  j["step"] = Time::stepCount;
  j["frame"] = Time::frameCount - 1;
  j["scene"] = runtime_ ? runtime_->scene().name() : "";
  j["timeScale"] = Time::timeScale;
  if (Camera* cam = Camera::main()) {
    auto p = cam->transform().position();
    j["camera"] = {{"x", p.x}, {"y", p.y}};
  }
  if (stepExtras) stepExtras(j);
  Write(j);
}

void Trace::CheckPause() {
  bool paused = Time::timeScale == 0;
  if (paused == paused_) return;
  paused_ = paused;
  WriteEvent({{"event", paused ? "paused" : "resumed"}});
}

}  // namespace engine
