#include "engine/app/InputRecorder.h"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"

namespace engine {
namespace {

// The on-screen controls recorded as buttons; their "Horizontal" axis follows
// from Left and Right, so it is not written itself.
constexpr std::array<std::string_view, 5> TOUCH_BUTTONS = {"Jump", "Dash", "Crouch", "Left", "Right"};

// The script name of a bound input: pad names lose their suffix and gain the
// "pad:" prefix, as the script reader expects.
std::string ScriptName(const std::string& bound) {
  const std::string_view suffix = InputSystem::PAD_SUFFIX;
  if (bound.size() > suffix.size() && bound.compare(bound.size() - suffix.size(), suffix.size(), suffix) == 0)
    return "pad:" + bound.substr(0, bound.size() - suffix.size());
  return bound;
}

}  // namespace

bool InputRecorder::Open(const std::string& path, const std::string& header, std::string& error) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error = fmt::format("cannot write the recording '{}'", path);
    return false;
  }
  path_ = path;
  axes_.clear();
  buttons_.clear();
  Line(header);
  return true;
}

void InputRecorder::Line(const std::string& text) {
  out_ << text << '\n';
  out_.flush();
}

void InputRecorder::Button(long long frame, const std::string& scriptName, bool held, bool down, bool up) {
  bool& was = buttons_[scriptName];
  if (down && up && !held) {
    // Pressed and let go between two frames: both edges in this frame.
    Line(fmt::format("{} hold {}", frame, scriptName));
    Line(fmt::format("{} release {}", frame, scriptName));
  } else if (held != was) {
    Line(fmt::format("{} {} {}", frame, held ? "hold" : "release", scriptName));
  }
  was = held;
}

void InputRecorder::Sample(long long frame, const InputBindings& bindings) {
  if (!out_.is_open()) return;
  InputSystem& in = InputSystem::Get();
  for (auto& [name, binding] : bindings.axes) {
    const float v = in.AxisRaw(name);
    auto [it, fresh] = axes_.try_emplace(name, 0.0f);
    if (it->second != v) Line(fmt::format("{} axis {} {}", frame, ScriptName(name), v));
    it->second = v;
  }
  for (auto& [name, binding] : bindings.buttons)
    Button(frame, ScriptName(name), in.Button(name), in.ButtonDown(name), in.ButtonUp(name));
  for (std::string_view name : TOUCH_BUTTONS)
    Button(frame, "touch:" + std::string(name), VirtualInput::GetButton(name), VirtualInput::GetButtonDown(name),
           VirtualInput::GetButtonUp(name));
}

void InputRecorder::Click(long long frame, const std::string& path) {
  if (out_.is_open()) Line(fmt::format("{} click {}", frame, path));
}

void InputRecorder::Event(long long frame, const std::string& kind) {
  if (out_.is_open()) Line(fmt::format("{} event {}", frame, kind));
}

void InputRecorder::Close(long long frames) {
  if (!out_.is_open()) return;
  Line(fmt::format("# end of the recording after {} frames", frames));
  out_.close();
  Log::Infof("recorded {} frames of input to {}", frames, path_);
}

}  // namespace engine
