#pragma once
// InputRecorder: writes what a window session's player pressed as an input
// script (the --input format), so the session replays headless. Each frame,
// after the input snapshot, it compares every bound axis and button of the
// keyboard and the pad, and the on-screen buttons, with the frame before and
// writes the changes under that frame's number; a press and release that fell
// between two frames is written as a hold and a release in the same frame.
// Clicks on user-interface buttons are written as `click <path>`, the
// window's look-aways as `event <kind>`. Lines are
// flushed as they are written, so a session that ends abruptly keeps them.
#include <fstream>
#include <map>
#include <string>

namespace engine {

class InputBindings;

class InputRecorder {
 public:
  /// Creates (or replaces) the file and writes its header; false with `error`.
  bool Open(const std::string& path, const std::string& header, std::string& error);
  bool IsOpen() const { return out_.is_open(); }

  /// Records the changes of the frame just sampled by InputSystem::BeginFrame.
  void Sample(long long frame, const InputBindings& bindings);
  /// Records a click on the user-interface button at `path`, taken before `frame` runs.
  void Click(long long frame, const std::string& path);
  /// Records a look-away of the window (focus lost, minimised, background) by its script name.
  void Event(long long frame, const std::string& kind);
  /// Writes the closing comment (how many frames ran) and closes the file.
  void Close(long long frames);

 private:
  void Line(const std::string& text);
  void Button(long long frame, const std::string& scriptName, bool held, bool down, bool up);

  std::ofstream out_;
  std::string path_;
  std::map<std::string, float> axes_;
  std::map<std::string, bool> buttons_;
};

}  // namespace engine
