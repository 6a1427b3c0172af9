// Changing the key or pad button of an action: refused with the reason when
// it cannot work, kept in the user's input.json, and honoured after a reload.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputRemap.h"
#include "engine/input/InputSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Side = InputRemap::Side;

// Tries remapping first on bindings in memory, then through a user file on disk. The table tests
// edit a fresh copy of the built-in defaults for each row and expect either the new binding or a
// refusal text. The fixture tests write edits with InputRemap::Save into a temporary input.json,
// reset the InputSystem singleton and load the shipped map with that file on top. Key events fed
// to the singleton then show that the saved keys really drive the actions.
TEST(InputRemapTest, KeysAreTakenOrRefusedWithTheReason) {
  struct Case {
    const char* action;
    Side side;
    SDL_Keycode key;
    const char* refusal;  // nullptr: taken
  };
  // Rows do not build on each other, so Q given to Jump in the first row is free again in the
  // last, where the unknown action is what gets refused. The Right row shows that the two halves
  // of one axis also exclude each other.
  const Case cases[] = {
      {"Jump", Side::Button, SDLK_q, nullptr},
      {"Jump", Side::Button, SDLK_z, nullptr},  // one of its own keys: kept alone
      {"Horizontal", Side::Negative, SDLK_j, "J is already used for Dash"},
      {"Horizontal", Side::Negative, SDLK_h, nullptr},
      {"Horizontal", Side::Negative, SDLK_RIGHT, "Right is already used for Right"},
      {"Crouch", Side::Button, SDLK_LEFT, "Left is already used for Left"},
      {"Dash", Side::Button, SDLK_RETURN, "Return is already used for Submit"},
      {"Submit", Side::Button, SDLK_F11, "F11 switches full screen"},
      {"Jump", Side::Button, SDLK_UNKNOWN, "no name"},
      {"Fly", Side::Button, SDLK_q, "'Fly' is not an action"},
  };
  for (const Case& c : cases) {
    InputBindings b = InputBindings::Defaults();
    // SetKey edits its argument in place, so a copy is kept to compare with after a refusal.
    const InputBindings before = b;
    std::string reason;
    const bool taken = InputRemap::SetKey(b, {c.action, c.side}, c.key, reason);
    EXPECT_EQ(taken, c.refusal == nullptr) << c.action << ": " << reason;
    if (taken) {
      // The whole list is compared: a taken key replaces the action's earlier keys instead of
      // joining them. Jump set to Z must end as {Z}, without Space.
      EXPECT_EQ(InputRemap::Keys(b, {c.action, c.side}), std::vector<SDL_Keycode>{c.key}) << c.action;
    } else {
      // The table holds a fragment of the message, so the wording around it may change. Half of an
      // axis is named by its direction there: the negative side of Horizontal is "Left".
      EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
      // For the unknown action both calls ask for a name that has no binding, so Keys has to cope
      // with that too.
      EXPECT_EQ(InputRemap::Keys(b, {c.action, c.side}), InputRemap::Keys(before, {c.action, c.side}))
          << "a refusal changes nothing";
    }
  }
}

TEST(InputRemapTest, PadButtonsAreTakenOrRefusedWithTheReason) {
  struct Case {
    const char* action;
    Side side;
    SDL_GameControllerButton button;
    const char* refusal;
  };
  // Targets use the plain action names for the pad as well, and a clash is reported under the
  // plain name.
  const Case cases[] = {
      {"Jump", Side::Button, SDL_CONTROLLER_BUTTON_Y, nullptr},
      {"Jump", Side::Button, SDL_CONTROLLER_BUTTON_B, "pad b is already used for Dash"},
      {"Crouch", Side::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad dpleft is already used for Left"},
      {"Horizontal", Side::Positive, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nullptr},
      {"Horizontal", Side::Positive, SDL_CONTROLLER_BUTTON_INVALID, "cannot be used"},
  };
  for (const Case& c : cases) {
    InputBindings b = InputBindings::Defaults();
    std::string reason;
    const bool taken = InputRemap::SetPadButton(b, {c.action, c.side}, c.button, reason);
    EXPECT_EQ(taken, c.refusal == nullptr) << c.action << ": " << reason;
    // The one-element vector means that the action's former pad buttons must be gone after a
    // successful change.
    if (taken) EXPECT_EQ(InputRemap::PadButtons(b, {c.action, c.side}), std::vector{c.button});
    else EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
  }
}

class InputRemapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    // The fixture's address tells apart folders of fixtures alive at the same time. A later
    // fixture may get the same address, so TearDown has to remove the folder.
    dir_ = fs::temp_directory_path() / ("underfoot-remap-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_);
    InputSystem::Get().Reset();
  }
  void TearDown() override {
    InputSystem::Get().Reset();
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be deleted does not fail the
    // test.
    fs::remove_all(dir_, ec);
    Log::SetConsoleEnabled(true);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything reads it.
  void Write(const std::string& text) { std::ofstream(UserFile()) << text; }
  std::string UserFile() const { return (dir_ / "input.json").string(); }
  static void Key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    InputSystem::Get().HandleSdlEvent(e);
  }

  fs::path dir_;
};

TEST_F(InputRemapFileTest, ARemapRoundTripsThroughInputJsonAndIsHonoured) {
  const std::string shipped = std::string(UNDERFOOT_DATA_DIR) + "/input.json";
  Write(R"({"buttons": {"Dash": ["C"]}})");  // the player's own entry
  ASSERT_TRUE(InputSystem::Get().LoadBindings(shipped, UserFile()));
  // This is a copy. Edits to it reach the running system through the saved file and the second
  // LoadBindings.
  InputBindings b = InputSystem::Get().bindings();
  std::string reason, error;
  ASSERT_TRUE(InputRemap::SetKey(b, {"Jump", Side::Button}, SDLK_w, reason)) << reason;
  // Save writes one target, so each edit is followed by its own call. The last save, for Jump's
  // pad button, must not lose the W stored here.
  ASSERT_TRUE(InputRemap::Save(b, {"Jump", Side::Button}, UserFile(), error)) << error;
  ASSERT_TRUE(InputRemap::SetKey(b, {"Horizontal", Side::Negative}, SDLK_q, reason)) << reason;
  ASSERT_TRUE(InputRemap::Save(b, {"Horizontal", Side::Negative}, UserFile(), error)) << error;
  ASSERT_TRUE(InputRemap::SetPadButton(b, {"Jump", Side::Button}, SDL_CONTROLLER_BUTTON_Y, reason)) << reason;
  ASSERT_TRUE(InputRemap::Save(b, {"Jump", Side::Button}, UserFile(), error)) << error;

  // The next start reads it back as it was set; the player's other entries stay.
  InputSystem::Get().Reset();
  ASSERT_TRUE(InputSystem::Get().LoadBindings(shipped, UserFile()));
  const InputBindings& again = InputSystem::Get().bindings();
  EXPECT_EQ(InputRemap::Keys(again, {"Jump", Side::Button}), std::vector<SDL_Keycode>{SDLK_w});
  EXPECT_EQ(InputRemap::PadButtons(again, {"Jump", Side::Button}), std::vector{SDL_CONTROLLER_BUTTON_Y});
  EXPECT_EQ(InputRemap::Keys(again, {"Horizontal", Side::Negative}), std::vector<SDL_Keycode>{SDLK_q});
  // The other half of the axis keeps both of its default keys: saving the negative side must not
  // touch the positive one.
  EXPECT_EQ(InputRemap::Keys(again, {"Horizontal", Side::Positive}), (std::vector<SDL_Keycode>{SDLK_RIGHT, SDLK_d}));
  EXPECT_EQ(InputRemap::Keys(again, {"Dash", Side::Button}), std::vector<SDL_Keycode>{SDLK_c});
  EXPECT_EQ(again.axes.at("HorizontalX360").padAxis, SDL_CONTROLLER_AXIS_LEFTX) << "untouched pad entries stay";

  // Honoured: W jumps, Space no longer does; Q steers left.
  Key(SDLK_SPACE, true);
  InputSystem::Get().BeginFrame();
  EXPECT_FALSE(InputSystem::Get().Button("Jump"));
  // Space is let go before W goes down, so the jump seen below can come from W alone.
  Key(SDLK_SPACE, false);
  Key(SDLK_w, true);
  Key(SDLK_q, true);
  InputSystem::Get().BeginFrame();
  EXPECT_TRUE(InputSystem::Get().Button("Jump"));
  EXPECT_EQ(InputSystem::Get().AxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputRemapFileTest, AnUnreadableFileIsKeptAsideNotLost) {
  Write("{ not json");
  InputBindings b = InputBindings::Defaults();
  std::string reason, error;
  ASSERT_TRUE(InputRemap::SetKey(b, {"Crouch", Side::Button}, SDLK_c, reason));
  // Save succeeds even though the present file cannot be parsed: the old text ends up in
  // input.json.bad and a new file takes its place.
  ASSERT_TRUE(InputRemap::Save(b, {"Crouch", Side::Button}, UserFile(), error)) << error;
  std::ifstream bad(UserFile() + ".bad");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. A missing .bad file would give an empty string and fail the comparison.
  std::string kept((std::istreambuf_iterator<char>(bad)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "{ not json");
  InputSystem::Get().Reset();
  // LoadBindings returns false on malformed JSON, so this also proves that the new file is well
  // formed.
  ASSERT_TRUE(InputSystem::Get().LoadBindings(std::string(UNDERFOOT_DATA_DIR) + "/input.json", UserFile()));
  EXPECT_EQ(InputRemap::Keys(InputSystem::Get().bindings(), {"Crouch", Side::Button}), std::vector<SDL_Keycode>{SDLK_c});
}

}  // namespace
