#pragma once
// Scripted input for headless runs and end-to-end tests. One command a line,
// '#' starts a comment; a command takes effect from the given frame on
// (frames count from 0, the first frame of the run):
//   <frame> axis    <Name> <value>   keyboard axis value (e.g. "0 axis Horizontal 1")
//   <frame> hold    <Name>           button held
//   <frame> release <Name>           button let go: released in this frame
//   <frame> click   <Entity/Path>    press and release an on-screen button
//   <frame> event   <kind>           the platform event of looking away:
//                                    focus-lost, minimised or background
//   <frame> keydown <Key Name>       a raw key press (SDL key name, e.g. "W",
//   <frame> keyup   <Key Name>       "Left Shift"), as a keyboard sends it:
//                                    read through the key map, not by action
//   <frame> paddown <button>         a raw pad button (SDL name: a, b, x, y,
//   <frame> padup   <button>         start, dpleft, ...)
//   <frame> wait    reload           headless with --reload: the frames stop
//                                    before this one until a watched file
//                                    changes and the scene is reloaded (or
//                                    its new version is rejected)
// A name may carry a source prefix "pad:" or "touch:" (default: keyboard).
#include <optional>

#include "engine/app/LookAway.h"
#include <string>
#include <vector>

namespace engine {

class InputBindings;

struct InputCommand {
  enum class Verb { Axis, Hold, Release, Click, Event, KeyDown, KeyUp, PadDown, PadUp, Wait };
  enum class Source { Keyboard, Pad, Touch };
  long long frame = 0;
  Verb verb = Verb::Hold;
  Source source = Source::Keyboard;
  std::string name;  // input name, entity path for clicks, event kind for events, "reload" for waits
  float value = 0;
  LookAway event = LookAway::FocusLost;
  int code = 0;  // SDL key code or pad button of the raw verbs
  int line = 0;
};

class ScriptedInput {
 public:
  /// Parses a script; on the first bad line returns false with "FILE:LINE: what".
  bool Parse(const std::string& text, const std::string& fileName, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);
  /// False, with "FILE:LINE: what", when a command names an axis or button
  /// that the input map (or the on-screen controls, for "touch:") lacks.
  bool CheckNames(const InputBindings& bindings, std::string& error) const;

  /// The "wait reload" of `frame`, or nullptr.
  const InputCommand* WaitAt(long long frame) const;
  /// The script's first "wait", or nullptr.
  const InputCommand* FirstWait() const;

  /// Commands of `frame`, in file order.
  std::vector<const InputCommand*> CommandsAt(long long frame) const;
  const std::vector<InputCommand>& commands() const { return commands_; }

 private:
  std::vector<InputCommand> commands_;
  std::string fileName_;
};

}  // namespace engine
