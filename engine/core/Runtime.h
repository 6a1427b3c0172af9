#pragma once
// Runtime: the main loop's body. One call of Frame() is one frame, in the
// order written at the top of Behaviour.h. Drivers (headless, window) call it
// with the real frame length.
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  Scene& scene() { return *scene_; }
  SceneManager& scenes() { return *scenes_; }

  /// Runs one frame of `realDeltaSeconds` of real time.
  void Frame(float realDeltaSeconds);

  /// Asks the driver to stop after this frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  /// True while the current frame runs suspended (see Suspension.h): the
  /// input step must not hand the game any input.
  bool suspended() const { return suspended_; }

  // Driver hooks.
  std::function<void()> onPollInput;       // step 2
  std::function<void()> afterPhysicsStep;  // after each step and its reports (the trace)
  std::function<void()> onRender;          // step 6, after the systems rendered
  std::function<void()> onFrameEnd;        // after step 8

 private:
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneManager> scenes_;
  double accumulator_ = 0;
  bool quitRequested_ = false;
  bool suspended_ = false;
};

}  // namespace engine
