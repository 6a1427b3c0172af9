#pragma once
// InputSystem: the named axes and buttons of three sources.
//   Keyboard  SDL keys, read under the plain names ("Jump").
//   Pad       SDL game controllers (hot-plugged), read under the names with the
//             suffix "X360" ("JumpX360").
//   Touch     the on-screen controls (VirtualInput), plain names.
// Events are fed with HandleSdlEvent; BeginFrame (frame step 2, after the
// events) takes the frame's snapshot: held states, axis values and the
// pressed / released-this-frame edges. A press and release that both happen
// between two frames still count as pressed and released in the next one.
// Read through Input (keyboard and pad) and VirtualInput (touch).
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/InputBindings.h"

namespace engine {

enum class InputSource { Keyboard, Pad, Touch };

class InputSystem {
 public:
  using Source = InputSource;
  static constexpr std::string_view PAD_SUFFIX = "X360";

  static InputSystem& Get();

  /// Built-in defaults, then the entries of `dataFile` (data/input.json), then
  /// those of `userFile` if it exists (may be empty). Bad entries are logged
  /// with the file and the entry and leave the earlier binding in place.
  /// False when a file could not be used at all (it is logged).
  bool LoadBindings(const std::string& dataFile, const std::string& userFile);
  /// LoadBindings(Assets::Path("input.json"), <user configuration folder>/input.json).
  bool LoadConfiguredBindings();
  const InputBindings& bindings() const { return bindings_; }
  void SetBindings(InputBindings b);

  /// Starts SDL's game-controller support, adds the pad mappings of
  /// gamecontrollerdb.txt in the user configuration folder (when there is
  /// one) and opens the pads already plugged in; later ones are opened as
  /// their SDL_CONTROLLERDEVICEADDED arrives. SDL itself reads the mappings
  /// of SDL_GAMECONTROLLERCONFIG (and the file SDL_GAMECONTROLLERCONFIG_FILE
  /// names) when the support starts. False (logged) when the platform has none.
  bool OpenDevices();
  /// Adds the pad mappings of `path` (SDL's format: one "GUID,name,a:b0,..."
  /// line per pad) to those SDL knows; logs how many, or why the file was
  /// refused. Game-controller support must be started. The number added,
  /// or -1 when the file was refused.
  static int LoadPadMappings(const std::string& path);
  /// The largest mapping file read (the community list is well under 1 MiB).
  static constexpr long long MAX_PAD_MAPPINGS_BYTES = 8ll << 20;

  void HandleSdlEvent(const SDL_Event& e);
  /// With `suspended` (a full-screen card covers the game) the game reads no
  /// input this frame: every button up without edges, every axis 0. The sources
  /// are still followed, and the first frame after reads them as they are
  /// then, again without press or release edges.
  void BeginFrame(bool suspended = false);
  /// Forgets every held key, pad, injection and on-screen state and restores
  /// the built-in bindings (tests; a scene may call it too).
  void Reset();

  // ---- Injection for scripts and tests: logical names; the pad answers
  // through the suffixed name (SetButton(Pad, "Jump") → "JumpX360"; a name
  // that already ends in the suffix is taken as it is). ----
  void SetAxis(InputSource source, std::string_view name, float value);
  void SetButton(InputSource source, std::string_view name, bool held);

  // ---- Reads of one source by logical name ----
  float GetAxisRaw(InputSource source, std::string_view name) const;
  bool GetButton(InputSource source, std::string_view name) const;
  bool GetButtonDown(InputSource source, std::string_view name) const;
  bool GetButtonUp(InputSource source, std::string_view name) const;

  // ---- Reads by configured name (what Input forwards to) ----
  float AxisRaw(std::string_view name) const;
  bool Button(std::string_view name) const;
  bool ButtonDown(std::string_view name) const;
  bool ButtonUp(std::string_view name) const;

  /// The name a source answers under ("Jump" → "JumpX360" for the pad).
  static std::string SourceName(InputSource source, std::string_view name);

  // ---- Reads by resolved name: a name looked up once, then read by index
  // (the string reads above do the same lookup each time). An id stays valid
  // for the whole run, across Reset and new bindings. ----
  using NameId = int;
  NameId Resolve(std::string_view name);
  float AxisRaw(NameId id) const;
  bool Button(NameId id) const;
  bool ButtonDown(NameId id) const;
  bool ButtonUp(NameId id) const;

 private:
  InputSystem();
  struct Pad {
    SDL_GameController* controller = nullptr;
    std::set<int> buttons;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
  };
  struct ButtonState {
    bool held = false, down = false, up = false;
  };
  struct Injected {
    bool held = false;
    bool pressedSince = false;
    bool hasAxis = false;
    float axis = 0;
  };
  // Everything known about one configured or injected name. Slots are never
  // removed (Reset clears them), so their indices are the names' ids.
  struct Slot {
    std::string name;
    const ButtonBinding* button = nullptr;  // its entry in bindings_.buttons
    const AxisBinding* axis = nullptr;      // its entry in bindings_.axes
    bool injected = false;                  // set by a script or a test since the last Reset
    Injected inj;
    bool hasState = false;  // has a button state: bound or injected once, kept from then on
    ButtonState state;
    bool hasAxis = false;   // bound as an axis or injected with a value
    float axisValue = 0;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  bool KeyHeld(SDL_Keycode k) const { return keys_.count(k) > 0; }
  bool PadButtonHeld(SDL_GameControllerButton b) const;
  float PadAxis(SDL_GameControllerAxis a) const;
  float ComputeAxis(const Slot& s) const;
  bool ComputeHeld(const Slot& s, bool& pressedSince) const;
  const Slot* Find(std::string_view name) const;
  /// Points every slot at its bindings (after the bindings changed) and gives
  /// every bound name a slot.
  void Rebind();
  void WarnUnknown(std::string_view name) const;
  void WarnUnknown(const Slot& s) const;

  InputBindings bindings_;
  std::set<SDL_Keycode> keys_;
  std::set<SDL_Keycode> keysPressedSince_;
  std::map<SDL_JoystickID, Pad> pads_;
  std::set<std::pair<SDL_JoystickID, int>> padPressedSince_;
  std::vector<Slot> slots_;
  std::unordered_map<std::string, NameId, NameHash, std::equal_to<>> ids_;
  bool suspendedLast_ = false;
  bool devicesInUse_ = true;  // this frame: a key or pad is held, was pressed, or a pad is plugged in
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
