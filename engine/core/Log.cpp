/*
 * Sends each message to stderr, subject to a switch and a minimum level, and then to the
 * registered sinks whatever its level. Sinks sit in one process-wide map under increasing ids, so
 * they are called in the order they were added. LogCapture is such a sink: it registers itself on
 * construction, stores what it hears and unregisters on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool console = true;
  LogLevel consoleLevel = LogLevel::Info;
};
LogState& State() {
  // Built on first use, so logging works during static initialisation too.
  static LogState state;
  return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::string text(message);
  if (s.console && level >= s.consoleLevel) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
  }
  // Copy ids first: a sink may remove itself while being called.
  std::vector<int> ids;
  ids.reserve(s.sinks.size());
  for (auto& [id, sink] : s.sinks) ids.push_back(id);
  for (int id : ids) {
    // Looked up again because an earlier sink may have removed this one; sinks added meanwhile
    // miss this message.
    auto it = s.sinks.find(id);
    if (it != s.sinks.end()) it->second(level, text);
  }
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }

LogCapture::LogCapture() {
  // The sink keeps this, so it must be removed before the object dies.
  id_ = Log::AddSink([this](LogLevel level, const std::string& m) { entries_.push_back({level, m}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view text) const {
  for (auto& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine
