// The input recorder: a session of real key, pad and on-screen events,
// recorded frame by frame, is an input script that replays to the same
// states, edges included, in every frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/InputRecorder.h"
#include "engine/app/ScriptedInput.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Puts a key event through the same HandleSdlEvent entry the real event loop would use, with every
// field but the type and key symbol zeroed. The state it changes lives in the InputSystem
// singleton, so it outlasts the call.
void Key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  InputSystem::Get().HandleSdlEvent(e);
}

// Uses the same controller id, 3, as PadStick, so button and stick events come from one pad.
void PadButton(SDL_GameControllerButton b, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = 3;
  e.cbutton.button = static_cast<Uint8>(b);
  InputSystem::Get().HandleSdlEvent(e);
}

// Takes -1 to 1, which scales into the Sint16 range: -0.5 gives -16383.5, cut to -16383. A value
// outside that range would not fit.
void PadStick(float v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 3;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = static_cast<Sint16>(v * 32767);
  InputSystem::Get().HandleSdlEvent(e);
}

// What the game reads in one frame, for the names a level plays with.
std::string Snapshot() {
  InputSystem& in = InputSystem::Get();
  std::ostringstream s;
  for (const char* axis : {"Horizontal", "HorizontalX360"}) s << axis << "=" << in.AxisRaw(axis) << " ";
  // Each button prints three digits: held, pressed this frame, released this frame. A fresh press
  // reads "Jump:110", so a replay that holds the right buttons but shifts an edge by one frame
  // still differs.
  for (const char* b : {"Jump", "Dash", "Submit", "JumpX360"})
    s << b << ":" << in.Button(b) << in.ButtonDown(b) << in.ButtonUp(b) << " ";
  for (const char* b : {"Jump", "Right"})
    s << "touch " << b << ":" << VirtualInput::GetButton(b) << VirtualInput::GetButtonDown(b)
      << VirtualInput::GetButtonUp(b) << " ";
  return s.str();
}

// The input singleton is shared by the whole process, so it is reset on both sides of each test.
// The process id in the path keeps test processes running in parallel from overwriting each
// other's recording.
class InputRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    InputSystem::Get().Reset();
    path_ = (fs::temp_directory_path() / ("underfoot-record-" + std::to_string(::getpid()) + ".input")).string();
  }
  void TearDown() override {
    InputSystem::Get().Reset();
    fs::remove(path_);
    Log::SetConsoleEnabled(true);
  }
  std::string path_;
};

TEST_F(InputRecorderTest, ARecordedSessionReplaysToTheSameInputInEveryFrame) {
  // Events that arrive before each frame of the session.
  const std::vector<std::function<void()>> session = {
      [] { Key(SDLK_RIGHT, true); },
      [] {},
      [] { Key(SDLK_SPACE, true); },
      [] { PadStick(-0.5f); },
      [] { Key(SDLK_SPACE, false); PadButton(SDL_CONTROLLER_BUTTON_A, true); },
      [] { Key(SDLK_x, true); Key(SDLK_x, false); },  // a tap between two frames
      [] { VirtualInput::Press("Jump"); VirtualInput::Press("Right"); Key(SDLK_RIGHT, false); },
      [] { VirtualInput::Release("Jump"); PadButton(SDL_CONTROLLER_BUTTON_A, false); PadStick(0); },
      [] { VirtualInput::Release("Right"); Key(SDLK_RETURN, true); },
      [] { Key(SDLK_RETURN, false); },
  };
  std::vector<std::string> recorded;
  InputRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.Open(path_, "# test session", error)) << error;
  // The order matters: events arrive first, BeginFrame turns them into this frame's state, and
  // only then do Sample and Snapshot look at it. The click goes in before BeginFrame under the
  // same frame number, 3, as the events around it.
  for (size_t f = 0; f < session.size(); ++f) {
    session[f]();
    if (f == 3) recorder.Click(static_cast<long long>(f), "World 01/Play Button");
    InputSystem::Get().BeginFrame();
    recorder.Sample(static_cast<long long>(f), InputSystem::Get().bindings());
    recorded.push_back(Snapshot());
  }
  // Closed with 10, one past the last sampled frame, 9.
  recorder.Close(static_cast<long long>(session.size()));

  ScriptedInput script;
  ASSERT_TRUE(script.LoadFile(path_, error)) << error;
  ASSERT_TRUE(script.CheckNames(InputSystem::Get().bindings(), error)) << error;
  bool clicked = false;
  // The session's last frame still holds the release edge of Return, so the replay has to start
  // from the cleared state that SetUp gave the recording.
  InputSystem::Get().Reset();
  for (size_t f = 0; f < session.size(); ++f) {
    // Commands are applied before BeginFrame, just where the live events arrived. Applied after
    // it, their edges would show up a frame late and the snapshots would not match.
    for (const InputCommand* c : script.CommandsAt(static_cast<long long>(f))) {
      InputSource src = c->source == InputCommand::Source::Pad     ? InputSource::Pad
                        : c->source == InputCommand::Source::Touch ? InputSource::Touch
                                                                   : InputSource::Keyboard;
      switch (c->verb) {
        case InputCommand::Verb::Axis: InputSystem::Get().SetAxis(src, c->name, c->value); break;
        case InputCommand::Verb::Hold: InputSystem::Get().SetButton(src, c->name, true); break;
        case InputCommand::Verb::Release: InputSystem::Get().SetButton(src, c->name, false); break;
        case InputCommand::Verb::Click:
          // Assigned rather than accumulated, so a later click in another frame or with another
          // name would turn it back to false.
          clicked = f == 3 && c->name == "World 01/Play Button";
          break;
        default: break;  // raw key, pad and window events are not recorded here
      }
    }
    InputSystem::Get().BeginFrame();
    // Compares whole strings, so one wrong axis, button or edge fails the frame. Frame 5 is the
    // hard one: its key goes down and up before a single BeginFrame.
    EXPECT_EQ(Snapshot(), recorded[f]) << "frame " << f;
  }
  EXPECT_TRUE(clicked) << "the click is replayed in the frame it was taken before";
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsReported) {
  InputRecorder recorder;
  std::string error;
  // The parent folder does not exist, so opening must fail, and the message has to name the path.
  EXPECT_FALSE(recorder.Open("/nonexistent-folder/run.input", "#", error));
  EXPECT_NE(error.find("/nonexistent-folder/run.input"), std::string::npos) << error;
}

}  // namespace
