#include "engine/app/Trace.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Suspension.h"
#include "engine/core/Time.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The character before the ending must be '/': "Ghost 1" names "Enemies/Ghost 1" but not "BigGhost
// 1". The size test comes first so that this index exists.
bool PathNames(const std::string& full, const std::string& path) {
  if (full == path) return true;
  return full.size() > path.size() && full.ends_with(path) && full[full.size() - path.size() - 1] == '/';
}

// The entity a watch path names, active or not: an exact path from a root
// first, then a path that ends a longer one; an active match wins over an
// inactive one of the same kind.
Entity* FindWatched(Scene& scene, const std::string& path) {
  Entity* found[4] = {};  // exact active, exact inactive, suffix active, suffix inactive
  for (auto& e : scene.entities()) {
    // Nothing beats an active exact match, so the search ends there; the other slots keep their
    // first find while it goes on.
    if (found[0]) break;
    std::string full = e->path();
    if (!PathNames(full, path)) continue;
    int slot = (full == path ? 0 : 2) + (e->activeInHierarchy() ? 0 : 1);
    if (!found[slot]) found[slot] = e.get();
  }
  for (Entity* e : found)
    if (e) return e;
  return nullptr;
}

}  // namespace

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, Runtime& runtime, std::string& error) {
  path_ = path;
  writeError_.clear();
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = "cannot write the trace file " + path;
    return false;
  }
  runtime_ = &runtime;
  paused_ = Time::timeScale == 0;
  card_ = Suspension::Active();
  logSink_ = Log::AddSink([this](LogLevel level, const std::string& message) {
    WriteEvent({{"event", "log"}, {"level", LogLevelName(level)}, {"message", message}});
  });
  runtime.scenes().onLoaded.push_back([this](const std::string& name) {
    if (out_.is_open()) WriteEvent({{"event", "scene"}, {"name", name}});
  });
  return true;
}

void Trace::Close() {
  std::string ignored;
  Close(ignored);
}

bool Trace::Close(std::string& error) {
  if (logSink_) {
    Log::RemoveSink(logSink_);
    logSink_ = 0;
  }
  if (out_.is_open()) {
    errno = 0;
    out_.close();
    if (out_.fail() && writeError_.empty()) writeError_ = errno ? std::strerror(errno) : "the file could not be closed";
  }
  if (writeError_.empty()) return true;
  error = "cannot write the trace file " + path_ + ": " + writeError_;
  return false;
}

void Trace::Flush() {
  if (!out_.is_open() || !writeError_.empty()) return;
  errno = 0;
  out_.flush();
  if (!out_) writeError_ = errno ? std::strerror(errno) : "write error";
}

void Trace::Write(const nlohmann::json& j) {
  // After a failed write nothing more is written: the trace must not go on
  // past a hole (the failure is reported when the trace closes).
  if (!out_.is_open() || !writeError_.empty()) return;
  errno = 0;
  out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  if (!out_) writeError_ = errno ? std::strerror(errno) : "write error";
}

void Trace::Watch(const std::string& path) {
  for (auto& w : watched_)
    if (w.path == path) return;
  watched_.push_back({path, {}});
}

nlohmann::json Trace::WatchState(Watched& w) {
  if (!w.entity || !PathNames(w.entity->path(), w.path)) w.entity = runtime_ ? FindWatched(runtime_->scene(), w.path) : nullptr;
  Entity* e = w.entity.get();
  if (!e) return {{"exists", false}};
  Vec3 p = e->transform().position();
  Vec2 v{};
  if (auto* body = e->GetComponent<Rigidbody2D>()) v = body->velocity();
  nlohmann::json state = {{"exists", true}, {"active", e->activeInHierarchy()}, {"x", p.x}, {"y", p.y},
                          {"vx", v.x},      {"vy", v.y},   {"tag", e->tag()}, {"layer", LayerMask::LayerToName(e->layer())}};
  // A user-interface element: where it is on the screen (output pixels, y
  // down), so a tool can press it as a finger would.
  if (e->GetComponent<RectTransform>() && RectTransform::CanvasOf(*e)) {
    const SDL_FRect r = RectTransform::ScreenRectOf(*e);
    state["screen"] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
  }
  return state;
}

void Trace::WriteEvent(nlohmann::json event) {
  event["frame"] = Time::frameCount - 1;
  Write(event);
  // Events are few (scenes, log lines, pauses, cards): each is on disk at
  // once, so a run can be followed while it goes on, even once it stands still.
  Flush();
}

void Trace::WriteStep() {
  // Comes first so that "paused" or "resumed" stands ahead of the step that shows the new time
  // scale.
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
  // Runs before the watch section, which replaces one of the same name added here.
  if (stepExtras) stepExtras(j);
  if (!watched_.empty()) {
    nlohmann::json watch = nlohmann::json::object();
    for (auto& w : watched_) watch[w.path] = WatchState(w);
    j["watch"] = std::move(watch);
  }
  Write(j);
}

void Trace::CheckPause() {
  bool paused = Time::timeScale == 0;
  if (paused == paused_) return;
  paused_ = paused;
  WriteEvent({{"event", paused ? "paused" : "resumed"}});
}

// WriteStep does not call this one, so the driver has to.
void Trace::CheckCard() {
  bool open = Suspension::Active();
  if (open == card_) return;
  card_ = open;
  WriteEvent({{"event", "card"}, {"open", open}});
}

}  // namespace engine
