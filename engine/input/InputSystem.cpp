/*
 * Collects key, pad and injected input between frames and turns it into one fixed state per name
 * for each frame. HandleSdlEvent, SetAxis and SetButton only record what is held and what was
 * pressed; BeginFrame combines that with the bindings and stores the result in the slots, which
 * the read methods return unchanged until the next BeginFrame. So events and injections must come
 * before BeginFrame to count in that frame. Slots are numbered by Resolve and hold pointers into
 * bindings_, which is why Rebind follows each replacement of the table. Touch input is passed on
 * to VirtualInput.
 */
#include "engine/input/InputSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/InputMapFile.h"
#include "engine/input/VirtualInput.h"
#include "engine/services/Configuration.h"

namespace engine {

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

InputSystem& InputSystem::Get() {
  static InputSystem instance;
  return instance;
}

// Rebind gives each default name its slot at once, so bound names can be read before a map file is
// loaded.
InputSystem::InputSystem() : bindings_(InputBindings::Defaults()) { Rebind(); }

// ---------------------------------------------------------------- names

InputSystem::NameId InputSystem::Resolve(std::string_view name) {
  if (auto it = ids_.find(name); it != ids_.end()) return it->second;
  // The id is the slot's index. Slots are only ever appended, so an id stays valid for as long as
  // the system lives, through new bindings and Reset alike.
  const NameId id = static_cast<NameId>(slots_.size());
  Slot& s = slots_.emplace_back();
  s.name.assign(name);
  // The pointers lead into the maps of bindings_ and hold only until that table is replaced. A
  // name found in neither map still gets a slot, with both pointers null.
  if (auto b = bindings_.buttons.find(name); b != bindings_.buttons.end()) s.button = &b->second;
  if (auto a = bindings_.axes.find(name); a != bindings_.axes.end()) s.axis = &a->second;
  ids_.emplace(s.name, id);
  return id;
}

const InputSystem::Slot* InputSystem::Find(std::string_view name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? nullptr : &slots_[static_cast<size_t>(it->second)];
}

void InputSystem::Rebind() {
  // Existing slots must be pointed at the new table first, because Resolve returns early for a
  // name it knows and would leave the old pointers in place. Names no longer bound get null.
  for (Slot& s : slots_) {
    auto b = bindings_.buttons.find(s.name);
    s.button = b == bindings_.buttons.end() ? nullptr : &b->second;
    auto a = bindings_.axes.find(s.name);
    s.axis = a == bindings_.axes.end() ? nullptr : &a->second;
  }
  for (auto& [n, b] : bindings_.buttons) Resolve(n);
  for (auto& [n, a] : bindings_.axes) Resolve(n);
}

void InputSystem::SetBindings(InputBindings b) {
  // Between this assignment and Rebind the slots point into the replaced table, so nothing may
  // read them in between.
  bindings_ = std::move(b);
  Rebind();
}

// ---------------------------------------------------------------- bindings

bool InputSystem::LoadBindings(const std::string& dataFile, const std::string& userFile) {
  // The table is built in layers: the built-in defaults, then the data file, then the user's file,
  // each overriding the entries it names. It stays local until the end, so the bindings in use
  // change in one step.
  InputBindings b = InputBindings::Defaults();
  bool ok = true;
  std::vector<std::string> problems;
  // The controls panel reads the user's file through the same reader before
  // it rewrites it, so both keep and refuse the same entries.
  if (!dataFile.empty()) {
    InputMapFile::Contents data = InputMapFile::Read(dataFile);
    // A missing data file counts as a failure here, unlike a missing user file below. Its problem
    // list is then empty, so the message has to supply the reason.
    if (!data.usable) {
      Log::Errorf("{}; using the built-in input map",
                  data.problems.empty() ? dataFile + ": does not exist" : data.problems.front());
      ok = false;
    } else {
      b.Override(data.entries);
      problems = std::move(data.problems);
    }
  }
  if (!userFile.empty()) {
    // No override is the usual case; one that exists but cannot be used is reported.
    InputMapFile::Contents user = InputMapFile::Read(userFile);
    if (user.exists && !user.usable) {
      for (auto& p : user.problems) Log::Errorf("{}; the key map override is ignored", p);
      ok = false;
    } else if (user.usable) {
      b.Override(user.entries);
      if (user.problems.empty()) Log::Infof("{}: key map override applied", userFile);
      problems.insert(problems.end(), user.problems.begin(), user.problems.end());
    }
  }
  for (auto& e : problems) Log::Error(e + " (the default binding is kept)");
  // The table is put to use even when the result is false, so false means that something was left
  // out, not that the old bindings are still active.
  SetBindings(std::move(b));
  return ok && problems.empty();
}

bool InputSystem::LoadConfiguredBindings() {
  const std::string userDir = Configuration::DefaultUserDir();
  // The directory and file name are joined as they are, so the directory must end with a
  // separator. An empty one gives an empty path, which makes LoadBindings skip the override.
  return LoadBindings(Assets::Path("input.json"), userDir.empty() ? std::string() : userDir + "input.json");
}

bool InputSystem::OpenDevices() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warningf("input: no game-pad support: {}", SDL_GetError());
    return false;
  }
  const std::string userDir = Configuration::DefaultUserDir();
  std::error_code ec;
  // The mappings go in before the scan, because SDL_IsGameController accepts only devices that SDL
  // has a mapping for.
  if (!userDir.empty() && std::filesystem::exists(userDir + "gamecontrollerdb.txt", ec))
    LoadPadMappings(userDir + "gamecontrollerdb.txt");
  // Pads already plugged in also arrive as SDL_CONTROLLERDEVICEADDED events;
  // opening them here makes them usable before the first poll.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEADDED;
    // For an "added" event `which` is the device index, as counted by this loop; in the other pad
    // events it is the instance id.
    e.cdevice.which = i;
    HandleSdlEvent(e);
  }
  return true;
}

int InputSystem::LoadPadMappings(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    Log::Warningf("{}: pad mappings not loaded: {}", path, fs::exists(path, ec) ? "not a file" : "does not exist");
    return -1;
  }
  // The size is checked before SDL reads the file. The result is -1 when nothing could be loaded,
  // otherwise the number of mappings added, which may be 0.
  const auto size = fs::file_size(path, ec);
  if (ec || size > static_cast<std::uintmax_t>(MAX_PAD_MAPPINGS_BYTES)) {
    Log::Warningf("{}: pad mappings not loaded: {}", path,
                  ec ? ec.message() : fmt::format("{} bytes, more than the {} a mapping file may have", size,
                                                  MAX_PAD_MAPPINGS_BYTES));
    return -1;
  }
  const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (added < 0) {
    Log::Warningf("{}: pad mappings not loaded: {}", path, SDL_GetError());
    return -1;
  }
  // Lines for other systems, or that SDL cannot read, add nothing.
  if (added == 0)
    Log::Warningf("{}: no pad mapping for this system in it (SDL's format: GUID,name,a:b0,...,platform:{})", path,
                  SDL_GetPlatform());
  else Log::Infof("{}: {} pad mapping{} loaded", path, added, added == 1 ? "" : "s");
  return added;
}

// ---------------------------------------------------------------- events

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      // Keys are cleared when the focus goes, so without this test the repeats of a key still held
      // down would register as a new press.
      if (e.key.repeat) break;
      // Only a change from up to down is noted as a press. The note outlives the key-up, so a key
      // pressed and let go between two frames is still seen by BeginFrame.
      if (keys_.insert(e.key.keysym.sym).second) keysPressedSince_.insert(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.sym);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      // pads_[...] creates an entry for an unknown id, so events of a pad that was never opened
      // work too; such an entry has no controller.
      if (pads_[e.cbutton.which].buttons.insert(e.cbutton.button).second)
        padPressedSince_.insert({e.cbutton.which, e.cbutton.button});
      break;
    case SDL_CONTROLLERBUTTONUP:
      pads_[e.cbutton.which].buttons.erase(e.cbutton.button);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The test keeps the index inside the axes array. SDL values run from -32768 to 32767, so
      // dividing by 32767 gives slightly less than -1 at the far end, which the clamp cuts to -1.
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
        pads_[e.caxis.which].axes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
      if (!gc) {
        Log::Warningf("input: cannot open game pad {}: {}", e.cdevice.which, SDL_GetError());
        break;
      }
      // Pads are stored by instance id, which stays with the device while it is connected; device
      // indexes shift as pads come and go.
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
      Pad& pad = pads_[id];
      // An entry can already hold a different controller under this id; that one is closed before
      // it is replaced, so its handle does not leak.
      if (pad.controller && pad.controller != gc) SDL_GameControllerClose(pad.controller);
      if (pad.controller != gc) {
        pad.controller = gc;
        const char* name = SDL_GameControllerName(gc);
        Log::Infof("input: game pad connected: {}", name ? name : "unnamed");
      } else {
        SDL_GameControllerClose(gc);  // opened twice (startup scan and its event): keep one reference
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) break;
      if (it->second.controller) {
        Log::Info("input: game pad disconnected");
        SDL_GameControllerClose(it->second.controller);
      }
      // Whatever it held is let go: the next frame reports the releases.
      pads_.erase(it);
      break;
    }
    case SDL_FINGERDOWN:
      VirtualInput::NoteTouch();
      break;
    case SDL_WINDOWEVENT:
      // Keys let go while another window has the focus never send a key-up.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keys_.clear();
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- frame snapshot

bool InputSystem::PadButtonHeld(SDL_GameControllerButton b) const {
  for (auto& [id, pad] : pads_)
    if (pad.buttons.count(b)) return true;
  return false;
}

float InputSystem::PadAxis(SDL_GameControllerAxis a) const {
  // INVALID is -1 and marks a binding without a stick, so the test also protects the array index
  // below.
  if (a == SDL_CONTROLLER_AXIS_INVALID || a >= SDL_CONTROLLER_AXIS_MAX) return 0.0f;
  // The pad pushed furthest wins, and its sign is kept: 0.3 on one and -0.8 on another give -0.8.
  // On equal strength the first one found stays.
  float best = 0.0f;
  for (auto& [id, pad] : pads_)
    if (std::fabs(pad.axes[a]) > std::fabs(best)) best = pad.axes[a];
  return best;
}

float InputSystem::ComputeAxis(const Slot& s) const {
  // Keys, pad and injected value are added up and clamped at the end. A held positive key (1) with
  // an injected 0.5 makes 1.5, which is cut to 1; opposite keys held together cancel to 0.
  float value = 0.0f;
  if (const AxisBinding* binding = s.axis) {
    const AxisBinding& a = *binding;
    auto any = [this](const std::vector<SDL_Keycode>& ks) {
      return std::any_of(ks.begin(), ks.end(), [this](SDL_Keycode k) { return KeyHeld(k); });
    };
    auto anyPad = [this](const std::vector<SDL_GameControllerButton>& bs) {
      return std::any_of(bs.begin(), bs.end(), [this](SDL_GameControllerButton b) { return PadButtonHeld(b); });
    };
    // With no key held (no pad plugged in) that part adds 0: it is skipped.
    if (!keys_.empty()) value += (any(a.positive) ? 1.0f : 0.0f) - (any(a.negative) ? 1.0f : 0.0f);
    if (!pads_.empty()) {
      const float dpad = (anyPad(a.padPositive) ? 1.0f : 0.0f) - (anyPad(a.padNegative) ? 1.0f : 0.0f);
      // Bound pad buttons take precedence over the stick. If both sides are held they cancel to 0,
      // and the stick is read after all.
      if (dpad != 0.0f) {
        value += dpad;
      } else {
        float stick = PadAxis(a.padAxis);
        // The value is cut, not rescaled: with a dead zone of 0.2 a stick at 0.19 gives 0, and one
        // at 0.25 gives 0.25.
        if (std::fabs(stick) < a.deadZone) stick = 0.0f;
        value += a.invert ? -stick : stick;
      }
    }
  }
  if (s.injected && s.inj.hasAxis) value += s.inj.axis;
  return std::clamp(value, -1.0f, 1.0f);
}

bool InputSystem::ComputeHeld(const Slot& s, bool& pressedSince) const {
  bool held = false;
  // The out parameter is set on every path. It reports a press since the last frame even if the
  // button is no longer held, which BeginFrame needs to show short taps.
  pressedSince = false;
  if (const ButtonBinding* binding = s.button) {
    // Skipped when nothing of the kind is held or was pressed: they would find nothing.
    if (!keys_.empty() || !keysPressedSince_.empty())
      for (SDL_Keycode k : binding->keys) {
        held |= KeyHeld(k);
        pressedSince |= keysPressedSince_.count(k) > 0;
      }
    if (!pads_.empty() || !padPressedSince_.empty())
      for (SDL_GameControllerButton b : binding->pad) {
        held |= PadButtonHeld(b);
        // Includes pads unplugged since the press: their tap is still seen.
        for (auto& [id, button] : padPressedSince_) pressedSince |= button == b;
      }
  }
  if (s.injected) {
    held |= s.inj.held;
    pressedSince |= s.inj.pressedSince;
  }
  return held;
}

void InputSystem::BeginFrame(bool suspended) {
  // Presses already released count as use, or a tap would be lost on the short path below. A pad
  // that is merely connected counts as well, since its sticks have to be read.
  devicesInUse_ = !keys_.empty() || !keysPressedSince_.empty() || !pads_.empty() || !padPressedSince_.empty();
  for (Slot& slot : slots_) {
    // Buttons: every bound name and every injected one gets a state, kept from
    // then on (so a name that stops being bound still reports its release).
    if (slot.button || slot.injected) slot.hasState = true;
    if (slot.hasState) {
      ButtonState& s = slot.state;
      bool held = false, pressedSince = false;
      if (devicesInUse_) {
        held = ComputeHeld(slot, pressedSince);
      } else {
        // With no key or pad in use only an injection can hold or press the button.
        held = slot.injected && slot.inj.held;
        pressedSince = slot.injected && slot.inj.pressedSince;
      }
      // The previous state must be taken before it is overwritten, since both edges below are
      // worked out from it.
      const bool prev = s.held;
      if (suspended) {
        // While suspended everything reads as released, and no "up" is reported for a button that
        // was held.
        s = ButtonState{};
      } else if (suspendedLast_) {
        // Read as things are now: nothing pressed or let go under the card counts.
        s.held = held;
        s.down = s.up = false;
      } else {
        s.held = held;
        // A tap that began and ended between frames has prev and held false but pressedSince true,
        // so down and up are both true in one frame while held stays false. A button let go and
        // pressed again between frames has prev and held true and reports neither.
        s.down = !prev && (held || pressedSince);
        s.up = (prev && !held) || (!prev && pressedSince && !held);
      }
    }
    // Axes: a name neither bound nor injected with a value has none.
    slot.hasAxis = slot.axis || (slot.injected && slot.inj.hasAxis);
    // The value is zeroed when the axis is gone, so no old value is left behind. On the short path
    // below, adding to 0.0f turns an injected -0.0 into 0.0, just as the sum in ComputeAxis does.
    if (!slot.hasAxis || suspended) slot.axisValue = 0.0f;
    else if (devicesInUse_) slot.axisValue = ComputeAxis(slot);
    // Only an injected value: the same sum ComputeAxis makes when no key or pad adds to it.
    else slot.axisValue = std::clamp(0.0f + (slot.injected && slot.inj.hasAxis ? slot.inj.axis : 0.0f), -1.0f, 1.0f);
    // An injected press lasts for one BeginFrame and is dropped even when suspended, whereas the
    // injected held state and axis value stay until they are set again.
    slot.inj.pressedSince = false;
  }
  // The first frame after a suspension takes the held state without edges. A key kept down
  // throughout reads as held but not as down, and its later release is reported as up.
  suspendedLast_ = suspended;

  // Cleared only after the loop, because several names may share one key and each must see the
  // press.
  keysPressedSince_.clear();
  padPressedSince_.clear();
  VirtualInput::BeginFrame(suspended);
}

void InputSystem::Reset() {
  // The slot pointers are stale from here until the Rebind below.
  bindings_ = InputBindings::Defaults();
  keys_.clear();
  keysPressedSince_.clear();
  for (auto it = pads_.begin(); it != pads_.end();) {
    // Opened pads stay connected and only lose what they hold, as SDL would not announce them
    // again. Entries without a controller came from events alone and are removed.
    if (it->second.controller) {
      it->second.buttons.clear();
      std::fill(std::begin(it->second.axes), std::end(it->second.axes), 0.0f);
      ++it;
    } else {
      it = pads_.erase(it);
    }
  }
  padPressedSince_.clear();
  // The names stay (their ids are kept by readers); what they held goes.
  for (Slot& slot : slots_) {
    // The name is saved first because assigning an empty Slot wipes it along with the state, the
    // injection and the binding pointers.
    const std::string name = std::move(slot.name);
    slot = Slot{};
    slot.name = name;
  }
  Rebind();
  suspendedLast_ = false;
  // Forgetting the warned names lets each unknown name be reported once more after a reset.
  warned_.clear();
  VirtualInput::Reset();
}

// ---------------------------------------------------------------- injection

std::string InputSystem::SourceName(InputSource source, std::string_view name) {
  // For the pad, "Jump" becomes "JumpX360", while a name that already ends in the suffix is left
  // alone, so it is never added twice.
  if (source == InputSource::Pad && !EndsWith(name, PAD_SUFFIX)) return std::string(name) + std::string(PAD_SUFFIX);
  return std::string(name);
}

namespace {
// The name a source answers to, without a new string per call (scripts inject
// and behaviours read every frame): the pad's suffixed name is built in a
// buffer kept between calls.
std::string_view ReadName(InputSource source, std::string_view name) {
  if (source != InputSource::Pad || EndsWith(name, InputSystem::PAD_SUFFIX)) return name;
  // The returned view points into this shared buffer and is overwritten by the next call that adds
  // the suffix. Use it at once, and do not call this from several threads.
  static std::string buffer;
  buffer.assign(name);
  buffer.append(InputSystem::PAD_SUFFIX);
  return buffer;
}
}  // namespace

void InputSystem::SetAxis(InputSource source, std::string_view name, float value) {
  if (source == InputSource::Touch) return VirtualInput::SetAxis(name, value);
  // Resolve makes a slot for a name that is not bound, so scripts can drive names the input map
  // lacks.
  Slot& slot = slots_[static_cast<size_t>(Resolve(ReadName(source, name)))];
  slot.injected = true;
  Injected& inj = slot.inj;
  inj.hasAxis = true;
  inj.axis = std::clamp(value, -1.0f, 1.0f);
}

void InputSystem::SetButton(InputSource source, std::string_view name, bool held) {
  if (source == InputSource::Touch) return held ? VirtualInput::Press(name) : VirtualInput::Release(name);
  Slot& slot = slots_[static_cast<size_t>(Resolve(ReadName(source, name)))];
  slot.injected = true;
  Injected& inj = slot.inj;
  // Only the change from released to held counts as a press, so repeating true does not fire
  // again. Setting true and then false before BeginFrame still leaves the press to be reported.
  if (held && !inj.held) inj.pressedSince = true;
  inj.held = held;
}

// ---------------------------------------------------------------- reads

void InputSystem::WarnUnknown(std::string_view name) const {
  // A name with a slot is judged by its slot, so asking for the axis of a name bound only as a
  // button gives 0 without a warning.
  if (const Slot* s = Find(name)) return WarnUnknown(*s);
  // The insert succeeds only the first time, which limits the log to one line per name even when
  // the name is read each frame.
  if (warned_.insert(std::string(name)).second)
    Log::Warningf("input: '{}' is not a configured axis or button (see data/input.json)", name);
}

void InputSystem::WarnUnknown(const Slot& s) const {
  if (s.button || s.axis || s.injected) return;
  if (warned_.insert(s.name).second)
    Log::Warningf("input: '{}' is not a configured axis or button (see data/input.json)", s.name);
}

float InputSystem::AxisRaw(std::string_view name) const {
  // Reading by name uses Find, not Resolve, so asking for an unknown name does not create a slot
  // for it.
  const Slot* s = Find(name);
  if (s && s->hasAxis) return s->axisValue;
  WarnUnknown(name);
  return 0.0f;
}

bool InputSystem::Button(std::string_view name) const {
  const Slot* s = Find(name);
  // hasState is set by BeginFrame, so a name bound or injected since the last one reads as false,
  // and WarnUnknown stays silent about it.
  if (s && s->hasState) return s->state.held;
  WarnUnknown(name);
  return false;
}

bool InputSystem::ButtonDown(std::string_view name) const {
  const Slot* s = Find(name);
  if (s && s->hasState) return s->state.down;
  WarnUnknown(name);
  return false;
}

bool InputSystem::ButtonUp(std::string_view name) const {
  const Slot* s = Find(name);
  if (s && s->hasState) return s->state.up;
  WarnUnknown(name);
  return false;
}

float InputSystem::AxisRaw(NameId id) const {
  // at() checks the range, so an id that Resolve did not hand out throws std::out_of_range instead
  // of reading past the slots.
  const Slot& s = slots_.at(static_cast<size_t>(id));
  if (s.hasAxis) return s.axisValue;
  WarnUnknown(s);
  return 0.0f;
}

bool InputSystem::Button(NameId id) const {
  const Slot& s = slots_.at(static_cast<size_t>(id));
  if (s.hasState) return s.state.held;
  WarnUnknown(s);
  return false;
}

bool InputSystem::ButtonDown(NameId id) const {
  const Slot& s = slots_.at(static_cast<size_t>(id));
  if (s.hasState) return s.state.down;
  WarnUnknown(s);
  return false;
}

bool InputSystem::ButtonUp(NameId id) const {
  const Slot& s = slots_.at(static_cast<size_t>(id));
  if (s.hasState) return s.state.up;
  WarnUnknown(s);
  return false;
}

float InputSystem::GetAxisRaw(InputSource source, std::string_view name) const {
  // The name from ReadName is used up within this call, before its buffer can be overwritten.
  return source == InputSource::Touch ? VirtualInput::GetAxis(name) : AxisRaw(ReadName(source, name));
}
bool InputSystem::GetButton(InputSource source, std::string_view name) const {
  return source == InputSource::Touch ? VirtualInput::GetButton(name) : Button(ReadName(source, name));
}
bool InputSystem::GetButtonDown(InputSource source, std::string_view name) const {
  return source == InputSource::Touch ? VirtualInput::GetButtonDown(name) : ButtonDown(ReadName(source, name));
}
bool InputSystem::GetButtonUp(InputSource source, std::string_view name) const {
  return source == InputSource::Touch ? VirtualInput::GetButtonUp(name) : ButtonUp(ReadName(source, name));
}

}  // namespace engine
