/*
 * Keeps the state of a fixed set of on-screen controls and turns it into held, down and up once
 * per frame. Press, Release and SetAxis change raw values at once; BeginFrame copies them into the
 * values that the Get functions return. The state lives in one static State, shared by all the
 * functions and replaced by Reset. Visible combines a configuration setting with whether a touch
 * has been noted.
 */
#include "engine/input/VirtualInput.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Configuration.h"

namespace engine {

namespace {

// A name's position here is also its index in State::buttons, whose size follows from this list.
constexpr std::array<std::string_view, 5> kButtons = {"Jump", "Dash", "Crouch", "Left", "Right"};
constexpr std::string_view kAxis = "Horizontal";

struct Control {
  bool raw = false;          // held as pressed by the UI
  bool pressedSince = false; // went down since the last frame (catches taps within one frame)
  bool held = false, down = false, up = false;
};

struct State {
  std::array<Control, kButtons.size()> buttons;
  float axisRaw = 0;
  float axis = 0;
  bool touchSeen = false;
  bool suspended = false;  // the last frame read nothing
};

// Built on first use, so it is ready whichever function is called first.
State& S() {
  static State s;
  return s;
}

int IndexOf(std::string_view name) {
  // Asked on every read: the first letters tell the names apart before a whole compare.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kButtons.size(); ++i)
    if (kButtons[i][0] == name[0] && kButtons[i] == name) return static_cast<int>(i);
  return -1;
}

// Called by the functions that change a control; reads of an unknown name return 0 or false
// without a message.
void ReportUnknown(std::string_view name, const char* op) {
  Log::Warningf("VirtualInput::{}('{}'): no on-screen control has this name (controls: Jump, Dash, Crouch, Left, "
                "Right, axis Horizontal)",
                op, name);
}

}  // namespace

bool VirtualInput::IsControl(std::string_view name) { return name == kAxis || IndexOf(name) >= 0; }

float VirtualInput::GetAxis(std::string_view name) { return name == kAxis ? S().axis : 0.0f; }

bool VirtualInput::GetButton(std::string_view name) {
  int i = IndexOf(name);
  return i >= 0 && S().buttons[i].held;
}
bool VirtualInput::GetButtonDown(std::string_view name) {
  int i = IndexOf(name);
  return i >= 0 && S().buttons[i].down;
}
bool VirtualInput::GetButtonUp(std::string_view name) {
  int i = IndexOf(name);
  return i >= 0 && S().buttons[i].up;
}

void VirtualInput::Press(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return ReportUnknown(name, "Press");
  Control& c = S().buttons[i];
  // Pressing a control that is already down makes no new edge. Release leaves pressedSince set, so
  // a quick tap survives until the next frame.
  if (!c.raw) c.pressedSince = true;
  c.raw = true;
}

void VirtualInput::Release(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) return ReportUnknown(name, "Release");
  S().buttons[i].raw = false;
}

void VirtualInput::SetAxis(std::string_view name, float value) {
  if (name != kAxis) return ReportUnknown(name, "SetAxis");
  // Kept until set again or Reset, also through a suspension, after which it counts again.
  S().axisRaw = std::clamp(value, -1.0f, 1.0f);
}

void VirtualInput::BeginFrame(bool suspended) {
  State& s = S();
  for (Control& c : s.buttons) {
    const bool prev = c.held;
    if (suspended) {
      c.held = c.down = c.up = false;
    } else if (s.suspended) {
      // First frame after a suspension: as the controls are now, no edges.
      c.held = c.raw;
      c.down = c.up = false;
    } else {
      c.held = c.raw;
      c.down = !prev && (c.held || c.pressedSince);
      c.up = (prev && !c.held) || (!prev && c.pressedSince && !c.held);
    }
    c.pressedSince = false;
  }
  s.suspended = suspended;
  // Looked up by name once, so reordering kButtons does not break the steering.
  static const int left = IndexOf("Left"), right = IndexOf("Right");
  // Uses held, so the loop above has to run first. With axisRaw at 0.5, Right gives 1.5, cut to 1,
  // and Left gives -0.5; both together leave 0.5.
  const float steer = (s.buttons[right].held ? 1.0f : 0.0f) - (s.buttons[left].held ? 1.0f : 0.0f);
  s.axis = suspended ? 0.0f : std::clamp(s.axisRaw + steer, -1.0f, 1.0f);
}

// Forgets the noted touch as well, so in Auto mode the controls are hidden until the next one.
void VirtualInput::Reset() { S() = State{}; }

void VirtualInput::NoteTouch() { S().touchSeen = true; }
bool VirtualInput::TouchSeen() { return S().touchSeen; }

bool VirtualInput::Visible() {
  // Asked every frame: the setting is looked up again only when the configuration changed.
  enum class Mode { Auto, On, Off };
  static unsigned seenRevision = ~0u;
  static Mode mode = Mode::Auto;
  const Configuration& config = Configuration::Get();
  if (config.revision() != seenRevision) {
    seenRevision = config.revision();
    const std::string text = config.GetString("input.onScreenControls", "auto");
    // Text other than "on" or "off", a misspelling included, counts as Auto.
    mode = text == "on" ? Mode::On : text == "off" ? Mode::Off : Mode::Auto;
  }
  if (mode == Mode::On) return true;
  if (mode == Mode::Off) return false;
  return S().touchSeen;
}

}  // namespace engine
