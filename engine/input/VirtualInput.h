#pragma once
// VirtualInput: the on-screen controls drawn over a level for touch screens
// (and usable with the mouse). The UI's on-screen buttons call Press/Release;
// scripts and tests may too. Controls: buttons "Jump", "Dash", "Crouch",
// "Left", "Right", and the axis "Horizontal" (Right held gives +1, Left -1,
// plus any value set with SetAxis; clamped to -1..1). Reads follow the frame
// like the other sources: held / pressed / released change at BeginFrame.
// Names of no on-screen control read as 0 / false.
#include <string_view>

namespace engine {

class VirtualInput {
 public:
  static float GetAxis(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  /// True only in the frame in which the control was let go.
  static bool GetButtonUp(std::string_view name);

  static void Press(std::string_view name);
  static void Release(std::string_view name);
  static void SetAxis(std::string_view name, float value);
  /// True for the names of the on-screen controls (buttons and the axis).
  static bool IsControl(std::string_view name);

  /// Whether the on-screen controls should be drawn: configuration
  /// "input.onScreenControls" = "on" / "off", or "auto" (default): once a
  /// touch has been seen.
  static bool Visible();
  static void NoteTouch();
  static bool TouchSeen();

  /// Called by InputSystem::BeginFrame and InputSystem::Reset; see there for
  /// `suspended`.
  static void BeginFrame(bool suspended = false);
  static void Reset();
};

}  // namespace engine
