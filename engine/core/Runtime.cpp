#include "engine/core/Runtime.h"

#include <algorithm>

#include "engine/core/Suspension.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime::Runtime() : scene_(std::make_unique<Scene>()), scenes_(std::make_unique<SceneManager>(*scene_)) {
  Time::Reset();
  Suspension::Reset();
  g_runtime = this;
  // A new scene starts its physics steps afresh: time left over from the old
  // scene would give it a step before its first frame hooks in some frames and
  // not in others, so the same input would play differently after a scene
  // change than in the scene started on its own.
  scenes_->onLoaded.push_back([this](const std::string&) { accumulator_ = 0; });
}

Runtime::~Runtime() {
  scene_->Clear();
  if (g_runtime == this) g_runtime = nullptr;
}

Runtime* Runtime::Current() { return g_runtime; }

void Runtime::Frame(float realDeltaSeconds) {
  float real = std::clamp(realDeltaSeconds, 0.0f, Time::maximumDeltaTime);
  // A suspended frame runs at scale 0 without touching Time::timeScale, which
  // stays whatever the game sets (a level load or a pause under the card).
  suspended_ = Suspension::Active();
  auto scale = [this] { return suspended_ ? 0.0f : Time::timeScale; };
  Time::unscaledDeltaTime = real;
  Time::deltaTime = real * scale();
  Time::time += Time::deltaTime;
  Time::unscaledTime += real;
  ++Time::frameCount;

  // 1. Pending scene load.
  scenes_->ProcessPending();
  // 2. Input.
  if (onPollInput) onPollInput();
  // 3. Physics steps.
  accumulator_ += static_cast<double>(real) * scale();
  const double step = Time::fixedDeltaTime;
  while (accumulator_ + 1e-7 >= step && scale() > 0) {
    accumulator_ -= step;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += step;
    ++Time::stepCount;
    scene_->RunStarts();
    scene_->RunFixedUpdate();
    scene_->RunSystemsFixedStep(Time::fixedDeltaTime);
    Time::inFixedStep = false;
    if (afterPhysicsStep) afterPhysicsStep();
  }
  if (accumulator_ < 0) accumulator_ = 0;
  Time::deltaTime = real * scale();
  // 4. Start and Update.
  scene_->RunStarts();
  scene_->RunUpdate();
  scene_->RunSystemsPostUpdate(Time::deltaTime);
  // 5. Timed sequences.
  scene_->ResumeSequences();
  // 6. Rendering and visibility.
  scene_->RunSystemsRender();
  if (onRender) onRender();
  // 7. End-of-frame sequences.
  scene_->ResumeEndOfFrameSequences();
  // 8. Deferred destruction.
  scene_->ProcessDestroys();
  if (onFrameEnd) onFrameEnd();
}

}  // namespace engine
