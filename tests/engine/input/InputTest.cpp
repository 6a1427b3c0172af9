// Input: keyboard, game pad and on-screen sources by name, frame edges, and
// the key map with a user's override.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Feeds the InputSystem singleton with hand-made SDL events and injected values, and reads the
// result through Input, VirtualInput and resolved ids. Button and axis changes gather between
// frames, and BeginFrame turns them into held, pressed and released states, so tests send events,
// call Frame() and then look. Keyboard state answers to plain names, pad state to names ending in
// X360, and on-screen state through VirtualInput. The singleton outlives a test, so the fixture
// resets it on both sides. The derived InputMapTest adds a temporary folder and loads key maps
// from it.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    InputSystem::Get().Reset();
  }
  void TearDown() override {
    InputSystem::Get().Reset();
    Log::SetConsoleEnabled(true);
  }
  static void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    InputSystem::Get().HandleSdlEvent(e);
  }
  // The default pad id must be the same in PadButton, PadAxis and the unplug event further down,
  // because the removal names the pad by this id.
  static void PadButton(SDL_GameControllerButton b, bool down, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(b);
    InputSystem::Get().HandleSdlEvent(e);
  }
  static void PadAxis(SDL_GameControllerAxis a, float v, SDL_JoystickID pad = 7) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(a);
    // Maps -1..1 to SDL's 16-bit range and cuts off the fraction: 0.8 becomes 26213, which is why
    // tests compare with a tolerance of 1e-4. A value beyond 1 would not fit into Sint16.
    e.caxis.value = static_cast<Sint16>(v * 32767);
    InputSystem::Get().HandleSdlEvent(e);
  }
  static void Frame() { InputSystem::Get().BeginFrame(); }
};

TEST_F(InputTest, KeyboardButtonsHaveHeldPressedAndReleasedFrames) {
  Key(SDLK_SPACE, true);
  EXPECT_FALSE(Input::GetButton("Jump"));  // nothing changes before the frame begins
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Key(SDLK_z, true);  // a second key of the same button: no new press
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  // Jump is one button with several keys. Z still holds it, so letting go of Space gives no
  // release; that comes when the last key goes up.
  Key(SDLK_SPACE, false);
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  Key(SDLK_z, false);
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  // An edge lasts for one frame: with no new event, the release is gone in the next.
  Frame();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));

  // A tap between two frames is still seen as pressed and released.
  Key(SDLK_RETURN, true);
  Key(SDLK_RETURN, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Submit"));
  EXPECT_TRUE(Input::GetButtonUp("Submit"));
  // Both edges show in the same frame while the held state stays false, so code that polls
  // GetButton alone would miss such a tap.
  EXPECT_FALSE(Input::GetButton("Submit"));
}

TEST_F(InputTest, UnderACardNothingIsReadAndAfterItOnlyWhatIsHeldThen) {
  auto& input = InputSystem::Get();
  Key(SDLK_RIGHT, true);
  Key(SDLK_LSHIFT, true);
  Frame();
  ASSERT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  ASSERT_TRUE(Input::GetButton("Dash"));
  // Passing true marks a frame under a card: axes read 0 and buttons read as not held, although
  // Right and Shift are still down.
  input.BeginFrame(true);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetButton("Dash"));
  EXPECT_FALSE(Input::GetButtonUp("Dash")) << "going under the card is no release";
  // Under the card: a tap of Jump, Dash let go, Crouch pressed and held.
  Key(SDLK_SPACE, true);
  Key(SDLK_SPACE, false);
  Key(SDLK_LSHIFT, false);
  Key(SDLK_DOWN, true);
  // Events are still followed under the card, just not shown. That is how the first frame after it
  // knows that Dash was let go and Crouch is down.
  input.BeginFrame(true);
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_FALSE(Input::GetButton("Crouch"));
  // The first open frame shows the keys as they are now but no edges for what happened under the
  // card. Right was never let go, so the axis is back at 1 at once.
  input.BeginFrame(false);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Dash"));
  EXPECT_FALSE(Input::GetButtonUp("Dash"));
  EXPECT_TRUE(Input::GetButton("Crouch"));
  EXPECT_FALSE(Input::GetButtonDown("Crouch")) << "held through the card's end: no press";
  Key(SDLK_DOWN, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Crouch")) << "edges count again after the card";
}

TEST_F(InputTest, KeyboardAxisIsExactlyMinusOneZeroOrOne) {
  struct Case {
    std::vector<SDL_Keycode> keys;
    float value;
  };
  // Left and D pull opposite ways and give 0. Right and D sit on the same side, and together they
  // still give 1, not 2.
  for (const Case& c : {Case{{}, 0}, Case{{SDLK_RIGHT}, 1}, Case{{SDLK_a}, -1}, Case{{SDLK_LEFT, SDLK_d}, 0},
                        Case{{SDLK_RIGHT, SDLK_d}, 1}}) {
    // No key-up events are sent, so without the reset the keys of one row would still be held in
    // the next.
    InputSystem::Get().Reset();
    for (SDL_Keycode k : c.keys) Key(k, true);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.value) << c.keys.size();
    EXPECT_EQ(Input::GetAxisRaw("HorizontalX360"), 0.0f);
  }
}

TEST_F(InputTest, PadAnswersUnderTheSuffixedNames) {
  PadButton(SDL_CONTROLLER_BUTTON_A, true);
  PadButton(SDL_CONTROLLER_BUTTON_B, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("JumpX360"));
  EXPECT_TRUE(Input::GetButtonDown("DashX360"));
  EXPECT_FALSE(Input::GetButton("Jump"));  // the keyboard's name
  PadButton(SDL_CONTROLLER_BUTTON_A, false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("JumpX360"));

  // Stick beyond the dead zone gives its value; inside it, 0; the d-pad wins.
  struct Case {
    float stick;
    bool dpadLeft;
    float value;
  };
  // The rows share one pad without a reset, each setting the stick and the d-pad anew. 0.2 lies
  // inside the dead zone and reads 0, while 0.8 comes through as 0.8, not rescaled from the zone's
  // edge. With the d-pad pressed left, the stick's 0.8 is ignored and the axis is -1.
  for (const Case& c : {Case{0.2f, false, 0.0f}, Case{0.8f, false, 0.8f}, Case{-0.5f, false, -0.5f},
                        Case{0.8f, true, -1.0f}}) {
    PadAxis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft);
    Frame();
    EXPECT_NEAR(Input::GetAxisRaw("HorizontalX360"), c.value, 1e-4) << c.stick;
  }

  // Unplugging lets go of everything it held.
  SDL_Event e{};
  // At this point B, d-pad left and the stick at 0.8 are still on. No button-up or centring event
  // follows, so the removal itself has to clear them and produce the release edge.
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = 7;
  InputSystem::Get().HandleSdlEvent(e);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("DashX360"));
  EXPECT_EQ(Input::GetAxisRaw("HorizontalX360"), 0.0f);
}

TEST_F(InputTest, OnScreenControlsAndUnknownNames) {
  VirtualInput::Press("Right");
  VirtualInput::Press("Jump");
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 1.0f);
  EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
  // Right is still pressed, so the two directions cancel: 1 - 1 = 0.
  VirtualInput::Press("Left");
  VirtualInput::Release("Jump");
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
  EXPECT_FALSE(VirtualInput::GetButton("Jump"));

  // Captures the log from here on, for the two warnings checked below.
  LogCapture log;
  VirtualInput::Press("Submit");  // no on-screen control of that name
  Frame();
  EXPECT_FALSE(VirtualInput::GetButton("Submit"));
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Submit"));
  // The misspelling is deliberate: an unknown name reads as not pressed and is reported with a
  // warning that quotes it.
  EXPECT_FALSE(Input::GetButton("Jmup"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Jmup' is not a configured"));
}

TEST_F(InputTest, InjectionByLogicalNameAndReleaseWhileAnotherSourceHolds) {
  InputSystem& in = InputSystem::Get();
  // Injection names the source and the logical action. For the pad the system adds the suffix, so
  // "Jump" set here reads back as "JumpX360". Each source keeps its own value, which lets the axis
  // be 1 on the pad and -1 on the keyboard in the same frame.
  in.SetButton(InputSource::Touch, "Jump", true);
  in.SetButton(InputSource::Pad, "Jump", true);
  in.SetAxis(InputSource::Pad, "Horizontal", 1.0f);
  in.SetAxis(InputSource::Keyboard, "Horizontal", -1.0f);
  Frame();
  EXPECT_TRUE(Input::GetButton("JumpX360"));
  EXPECT_TRUE(in.GetButton(InputSource::Pad, "Jump"));
  EXPECT_EQ(Input::GetAxisRaw("HorizontalX360"), 1.0f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);

  // Edges belong to a source too: the pad's release shows even though the touch button of the same
  // action stays down.
  in.SetButton(InputSource::Pad, "Jump", false);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("JumpX360"));   // released on the pad in this frame
  EXPECT_TRUE(VirtualInput::GetButton("Jump"));  // while the on-screen one still holds
  EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
  EXPECT_TRUE(in.GetButton(InputSource::Touch, "Jump"));

  // A name that already carries the suffix is taken as it is.
  in.SetButton(InputSource::Pad, "SubmitX360", true);
  Frame();
  EXPECT_TRUE(Input::GetButton("SubmitX360"));
}

// Injections read the same whether or not a key is held at the time (the
// snapshot skips the keys while none is held).
TEST_F(InputTest, InjectionsAddToHeldKeysAndReadTheSameWithoutThem) {
  InputSystem& in = InputSystem::Get();
  // An injected axis value stays until another replaces it: this 0.5 still counts two frames
  // later, when both arrows are down.
  in.SetAxis(InputSource::Keyboard, "Horizontal", 0.5f);
  in.SetButton(InputSource::Keyboard, "Jump", true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  Key(SDLK_RIGHT, true);
  Key(SDLK_SPACE, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);  // 1 + 0.5, clamped
  EXPECT_FALSE(Input::GetButtonDown("Jump"));         // held by both: no new press
  // The injection lets go while Space is still down, so the button passes to the key without a
  // release.
  in.SetButton(InputSource::Keyboard, "Jump", false);
  Key(SDLK_LEFT, true);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);  // both arrows cancel out
  EXPECT_TRUE(Input::GetButton("Jump"));             // the key still holds it
  Key(SDLK_RIGHT, false);
  Key(SDLK_LEFT, false);
  Key(SDLK_SPACE, false);
  // Replaces the earlier 0.5 instead of adding to it. With all keys up the axis is exactly -0.25.
  in.SetAxis(InputSource::Keyboard, "Horizontal", -0.25f);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -0.25f);
  // Space was the last thing holding Jump, so the release edge falls in this frame.
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

// A name resolved once reads what the name reads, and its id keeps naming it
// after a reset and after the bindings are replaced (readers keep ids).
TEST_F(InputTest, ResolvedNamesReadAsTheirNamesAcrossResetsAndNewBindings) {
  InputSystem& in = InputSystem::Get();
  const InputSystem::NameId jump = in.Resolve("Jump"), horizontal = in.Resolve("Horizontal");
  // An unknown name gets an id as well. The warning checked at the end comes when the id is read,
  // since the log capture starts long after this call.
  const InputSystem::NameId typo = in.Resolve("Jmup");
  EXPECT_EQ(in.Resolve("Jump"), jump);
  Key(SDLK_SPACE, true);
  Key(SDLK_RIGHT, true);
  Frame();
  EXPECT_TRUE(in.Button(jump));
  EXPECT_TRUE(in.ButtonDown(jump));
  EXPECT_EQ(in.AxisRaw(horizontal), 1.0f);
  Key(SDLK_SPACE, false);
  Frame();
  EXPECT_TRUE(in.ButtonUp(jump));
  EXPECT_EQ(in.ButtonUp(jump), Input::GetButtonUp("Jump"));

  // Resets the system while Right is still down, with no key-up sent for it. The ids taken above
  // must stay usable.
  in.Reset();
  Key(SDLK_SPACE, true);
  Frame();
  EXPECT_TRUE(in.Button(jump));
  EXPECT_EQ(in.AxisRaw(horizontal), 0.0f) << "the reset let go of the held key";

  // Rebound to another key: the id follows the name's new binding.
  InputBindings b = in.bindings();
  b.buttons["Jump"].keys = {SDLK_w};
  // The whole set is replaced, which is why the change is made on a copy of the current bindings
  // and not on an empty set.
  in.SetBindings(std::move(b));
  Frame();
  // Space is still down, but it no longer belongs to Jump, so the button drops without any key
  // event.
  EXPECT_FALSE(in.Button(jump));
  Key(SDLK_w, true);
  Frame();
  EXPECT_TRUE(in.Button(jump));

  LogCapture log;
  EXPECT_FALSE(in.Button(typo));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Jmup' is not a configured"));
}

TEST_F(InputTest, TouchShowsTheOnScreenControls) {
  // With no configuration loaded, the mode is "auto".
  EXPECT_FALSE(VirtualInput::Visible());
  SDL_Event e{};
  // The type alone is enough for this event, and the controls appear at once, with no frame begun
  // in between.
  e.type = SDL_FINGERDOWN;
  InputSystem::Get().HandleSdlEvent(e);
  EXPECT_TRUE(VirtualInput::Visible());
}

// Gives each test a folder to write key maps into, on top of the reset that InputTest does.
class InputMapTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The folder carries the running test's name, so tests of this fixture do not see each other's
    // files.
    dir = fs::temp_directory_path() / ("underfoot_input_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    InputTest::TearDown();
  }
  // Returns the full path because tests pass it to LoadBindings and also look for it at the start
  // of the logged messages.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(InputMapTest, ShippedMapMatchesTheBuiltInDefaults) {
  LogCapture log;
  // An empty user path means that there is no override; it is not an error, and the load still
  // returns true.
  ASSERT_TRUE(InputSystem::Get().LoadBindings(std::string(UNDERFOOT_DATA_DIR) + "/input.json", ""));
  const InputBindings& loaded = InputSystem::Get().bindings();
  const InputBindings defaults = InputBindings::Defaults();
  // Equal sizes, together with each default name being found in the loaded map, mean that the
  // names match both ways. An extra entry in the shipped file fails here.
  ASSERT_EQ(loaded.buttons.size(), defaults.buttons.size());
  for (auto& [name, b] : defaults.buttons) {
    // Has to stop the test on a missing name, because at() below would throw.
    ASSERT_TRUE(loaded.buttons.count(name)) << name;
    EXPECT_EQ(loaded.buttons.at(name).keys, b.keys) << name;
    EXPECT_EQ(loaded.buttons.at(name).pad, b.pad) << name;
  }
  ASSERT_EQ(loaded.axes.size(), defaults.axes.size());
  for (auto& [name, a] : defaults.axes) {
    ASSERT_TRUE(loaded.axes.count(name)) << name;
    const AxisBinding& l = loaded.axes.at(name);
    EXPECT_EQ(l.negative, a.negative);
    EXPECT_EQ(l.positive, a.positive);
    EXPECT_EQ(l.padAxis, a.padAxis);
    EXPECT_EQ(l.padNegative, a.padNegative);
    EXPECT_EQ(l.padPositive, a.padPositive);
    EXPECT_FLOAT_EQ(l.deadZone, a.deadZone);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(InputMapTest, UserOverrideReplacesGoodEntriesAndKeepsDefaultsForBadOnes) {
  // Two entries are good: Jump's keys and CrouchX360's pad button. The others each fail in their
  // own way: an unknown key name, a number where a binding belongs, an unknown pad axis and an
  // unknown section.
  const std::string user = Write("input.json", R"({
    "buttons": {"Jump": ["W", "Up"], "Dash": ["NoSuchKey"], "CrouchX360": {"pad": ["y"]}, "Submit": 5},
    "axes": {"HorizontalX360": {"padAxis": "sideways"}},
    "mouse": {}
  })");
  LogCapture log;
  // The result is false as soon as something in the file is bad, yet the good entries are applied,
  // as the presses below show.
  EXPECT_FALSE(InputSystem::Get().LoadBindings(std::string(UNDERFOOT_DATA_DIR) + "/input.json", user));
  for (const char* what : {"buttons.Dash: unknown key name 'NoSuchKey'", "buttons.Submit:",
                           "axes.HorizontalX360: unknown pad axis 'sideways'", "unknown section 'mouse'"}) {
    // A message consists of the file's path, then the section and entry, then the reason, so a
    // player can find the spot.
    EXPECT_TRUE(log.Contains(LogLevel::Error, user + ": " + what)) << what;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, user));

  Key(SDLK_w, true);
  Key(SDLK_LSHIFT, true);   // Dash keeps its default
  Key(SDLK_RETURN, true);   // so does Submit
  PadButton(SDL_CONTROLLER_BUTTON_Y, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetButton("Dash"));
  EXPECT_TRUE(Input::GetButton("Submit"));
  EXPECT_TRUE(Input::GetButton("CrouchX360"));
  // W goes up in the same frame as Space goes down. If Space were still bound, Jump would stay
  // held and the check below would fail.
  Key(SDLK_w, false);
  Key(SDLK_SPACE, true);  // no longer a jump key
  // D-pad down is pressed while Y is let go: the override must have left Y as the one button for
  // Crouch.
  PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  PadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.9f);  // the default pad axis was kept
  PadButton(SDL_CONTROLLER_BUTTON_Y, false);
  Frame();
  EXPECT_FALSE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButton("CrouchX360"));
  EXPECT_NEAR(Input::GetAxisRaw("HorizontalX360"), 0.9f, 1e-4);
}

TEST_F(InputMapTest, BrokenFilesFallBackToTheBuiltInMap) {
  LogCapture log;
  const std::string broken = Write("broken.json", "{ not json");
  EXPECT_FALSE(InputSystem::Get().LoadBindings(broken, ""));
  EXPECT_FALSE(InputSystem::Get().LoadBindings((dir / "missing.json").string(), broken));
  // The line number follows the path; the broken text has a single line, so it is 1.
  EXPECT_TRUE(log.Contains(LogLevel::Error, broken + ":1:"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "malformed JSON"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "missing.json: does not exist"));
  // A folder where a map belongs, shipped or the user's own, is reported too.
  std::filesystem::create_directories(dir / "folder.json");
  const std::string folder = (dir / "folder.json").string();
  // Without clearing, the message of the first load would satisfy the check after the second.
  log.Clear();
  EXPECT_FALSE(InputSystem::Get().LoadBindings(folder, ""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, folder + ": is a folder"));
  log.Clear();
  EXPECT_FALSE(InputSystem::Get().LoadBindings("", folder));
  EXPECT_TRUE(log.Contains(LogLevel::Error, folder + ": is a folder"));
  // After all those failed loads K still jumps, so the map was never left empty.
  Key(SDLK_k, true);
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));
}

}  // namespace
