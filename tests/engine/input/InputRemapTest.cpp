// Changing the key or pad button of an action: refused with the reason when
// it cannot work, kept in the user's input.json, and honoured after a reload.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputMapFile.h"
#include "engine/input/InputRemap.h"
#include "engine/input/InputSystem.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Side = InputRemap::Side;

// Exercises changing the key or pad button bound to one side of an action, first on bindings in
// memory and then through the user's file. The table tests start from the default bindings and
// look at the returned reason and the resulting list. The fixture tests load a shipped and a user
// file into InputSystem, edit a copy of its bindings, write the touched entry with Save, and read
// the file back. InputSystem is shared by the whole process, so the fixture resets it around each
// test.
TEST(InputRemapTest, KeysAreTakenOrRefusedWithTheReason) {
  struct Case {
    const char* action;
    Side side;
    SDL_Keycode key;
    // Otherwise a fragment the reason has to contain, so the words around it are free to change.
    const char* refusal;  // nullptr: taken
  };
  // The refusals depend on the default bindings: Dash holds J, Submit holds Enter, and the two
  // sides of Horizontal hold the arrow keys. In "Right is already used for Right" the first word
  // is the key and the second the positive side of Horizontal. Changing a default can turn a row
  // around.
  const Case cases[] = {
      {"Jump", Side::Button, SDLK_q, nullptr},
      {"Jump", Side::Button, SDLK_z, nullptr},  // one of its own keys: kept alone
      {"Horizontal", Side::Negative, SDLK_j, "J is already used for Dash"},
      {"Horizontal", Side::Negative, SDLK_h, nullptr},
      {"Horizontal", Side::Negative, SDLK_RIGHT, "Right is already used for Right"},
      {"Crouch", Side::Button, SDLK_LEFT, "Left is already used for Left"},
      {"Dash", Side::Button, SDLK_RETURN, "Enter is already used for Submit"},
      {"Submit", Side::Button, SDLK_F11, "F11 switches full screen"},
      {"Jump", Side::Button, SDLK_UNKNOWN, "no name"},
      {"Jump", Side::Button, 0xDD96, "no name"},  // a lone surrogate: its name is not text a file can hold
      {"Fly", Side::Button, SDLK_q, "'Fly' is not an action"},
  };
  for (const Case& c : cases) {
    // Each row starts from fresh defaults; otherwise the Q that the first row gives to Jump would
    // still be taken in the rows after it.
    InputBindings b = InputBindings::Defaults();
    const InputBindings before = b;
    std::string reason;
    const bool taken = InputRemap::SetKey(b, {c.action, c.side}, c.key, reason);
    EXPECT_EQ(taken, c.refusal == nullptr) << c.action << ": " << reason;
    if (taken) {
      // A new key replaces the whole list instead of joining it: Jump set to Z ends as {Z}, even
      // though Z was already one of several.
      EXPECT_EQ(InputRemap::Keys(b, {c.action, c.side}), std::vector<SDL_Keycode>{c.key}) << c.action;
    } else {
      EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
      // For "Fly" both sides of this comparison look up an action that does not exist, so Keys has
      // to cope with unknown names too.
      EXPECT_EQ(InputRemap::Keys(b, {c.action, c.side}), InputRemap::Keys(before, {c.action, c.side}))
          << "a refusal changes nothing";
    }
  }
}

// Follows the scheme of the key table, with the button list read through PadButtons. A refused row
// is checked for its reason only. The last row passes SDL's value for "no button", which has to be
// turned down and not stored.
TEST(InputRemapTest, PadButtonsAreTakenOrRefusedWithTheReason) {
  struct Case {
    const char* action;
    Side side;
    SDL_GameControllerButton button;
    const char* refusal;
  };
  const Case cases[] = {
      {"Jump", Side::Button, SDL_CONTROLLER_BUTTON_Y, nullptr},
      {"Jump", Side::Button, SDL_CONTROLLER_BUTTON_B, "pad B is already used for Dash"},
      {"Crouch", Side::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "pad D-pad left is already used for Left"},
      {"Horizontal", Side::Positive, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, nullptr},
      {"Horizontal", Side::Positive, SDL_CONTROLLER_BUTTON_INVALID, "cannot be used"},
  };
  for (const Case& c : cases) {
    InputBindings b = InputBindings::Defaults();
    std::string reason;
    const bool taken = InputRemap::SetPadButton(b, {c.action, c.side}, c.button, reason);
    EXPECT_EQ(taken, c.refusal == nullptr) << c.action << ": " << reason;
    // The braces deduce a one-element vector of SDL_GameControllerButton, so this also requires
    // that the old buttons are gone.
    if (taken) EXPECT_EQ(InputRemap::PadButtons(b, {c.action, c.side}), std::vector{c.button});
    else EXPECT_NE(reason.find(c.refusal), std::string::npos) << reason;
  }
}

// Gives each test its own folder for input.json and an InputSystem without bindings or held keys
// from the test before.
class InputRemapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The switch is global to the log, so TearDown has to turn it on again for later tests.
    Log::SetConsoleEnabled(false);
    // The process id separates test programs running at once, the fixture's address separates
    // fixtures alive in one process. An address can come round again, which is why TearDown
    // empties the folder.
    dir_ = fs::temp_directory_path() / ("underfoot-remap-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(dir_);
    InputSystem::Get().Reset();
  }
  void TearDown() override {
    InputSystem::Get().Reset();
    // With an error_code remove_all reports failure without throwing, so the line that restores
    // the console still runs.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    Log::SetConsoleEnabled(true);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next call reads it. Earlier content is replaced.
  void Write(const std::string& text) { std::ofstream(UserFile()) << text; }
  std::string UserFile() const { return (dir_ / "input.json").string(); }
  // Hands an event straight to the input system, without a window or SDL's queue. The zeroed event
  // leaves the repeat count at 0, so it reads as a fresh press.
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
  // A copy: the edits below can reach InputSystem only through the file and the second
  // LoadBindings.
  InputBindings b = InputSystem::Get().bindings();
  std::string reason, error;
  ASSERT_TRUE(InputRemap::SetKey(b, {"Jump", Side::Button}, SDLK_w, reason)) << reason;
  // The flag picks the keyboard entry (false) or the pad entry (true) of the action. They are
  // stored under separate names, which is why Jump counts twice further down.
  ASSERT_TRUE(InputRemap::Save(b, {"Jump", Side::Button}, false, UserFile(), error)) << error;
  // Only what changed goes into the file: the pad entries stay the shipped ones.
  InputMapFile::Contents file = InputMapFile::Read(UserFile());
  ASSERT_TRUE(file.clean());
  EXPECT_EQ(file.entries.buttons.size(), 2u) << InputMapFile::Text(file.entries);
  EXPECT_TRUE(file.entries.buttons.count("Dash") && file.entries.buttons.count("Jump"));
  EXPECT_TRUE(file.entries.axes.empty());
  ASSERT_TRUE(InputRemap::SetKey(b, {"Horizontal", Side::Negative}, SDLK_q, reason)) << reason;
  ASSERT_TRUE(InputRemap::Save(b, {"Horizontal", Side::Negative}, false, UserFile(), error)) << error;
  ASSERT_TRUE(InputRemap::SetPadButton(b, {"Jump", Side::Button}, SDL_CONTROLLER_BUTTON_Y, reason)) << reason;
  ASSERT_TRUE(InputRemap::Save(b, {"Jump", Side::Button}, true, UserFile(), error)) << error;
  file = InputMapFile::Read(UserFile());
  // Dash, the keys of Jump and the pad entry of Jump make three.
  EXPECT_EQ(file.entries.buttons.size(), 3u) << InputMapFile::Text(file.entries);
  EXPECT_EQ(file.entries.axes.size(), 1u) << "HorizontalX360 did not change: " << InputMapFile::Text(file.entries);

  // The next start reads it back as it was set; the player's other entries stay.
  InputSystem::Get().Reset();
  ASSERT_TRUE(InputSystem::Get().LoadBindings(shipped, UserFile()));
  const InputBindings& again = InputSystem::Get().bindings();
  EXPECT_EQ(InputRemap::Keys(again, {"Jump", Side::Button}), std::vector<SDL_Keycode>{SDLK_w});
  EXPECT_EQ(InputRemap::PadButtons(again, {"Jump", Side::Button}), std::vector{SDL_CONTROLLER_BUTTON_Y});
  EXPECT_EQ(InputRemap::Keys(again, {"Horizontal", Side::Negative}), std::vector<SDL_Keycode>{SDLK_q});
  // Both sides live in the one "Horizontal" entry, so saving Q for the left must not lose the two
  // default keys for the right.
  EXPECT_EQ(InputRemap::Keys(again, {"Horizontal", Side::Positive}), (std::vector<SDL_Keycode>{SDLK_RIGHT, SDLK_d}));
  EXPECT_EQ(InputRemap::Keys(again, {"Dash", Side::Button}), std::vector<SDL_Keycode>{SDLK_c});
  EXPECT_EQ(again.axes.at("HorizontalX360").padAxis, SDL_CONTROLLER_AXIS_LEFTX) << "untouched pad entries stay";

  // Honoured: W jumps, Space no longer does; Q steers left.
  Key(SDLK_SPACE, true);
  InputSystem::Get().BeginFrame();
  EXPECT_FALSE(InputSystem::Get().Button("Jump"));
  // Space is let go first, so that the jump seen next can come only from W.
  Key(SDLK_SPACE, false);
  Key(SDLK_w, true);
  Key(SDLK_q, true);
  InputSystem::Get().BeginFrame();
  EXPECT_TRUE(InputSystem::Get().Button("Jump"));
  EXPECT_EQ(InputSystem::Get().AxisRaw("Horizontal"), -1.0f);

  // Back to the defaults: the panel's entries leave the file, the player's own stay.
  ASSERT_TRUE(InputRemap::Forget({"Jump", "JumpX360", "Horizontal", "HorizontalX360"}, UserFile(), error)) << error;
  file = InputMapFile::Read(UserFile());
  ASSERT_TRUE(file.clean());
  EXPECT_EQ(file.entries.buttons.size(), 1u);
  EXPECT_TRUE(file.entries.axes.empty());
  ASSERT_TRUE(InputRemap::Forget({"Dash"}, UserFile(), error)) << error;
  EXPECT_FALSE(fs::exists(UserFile())) << "nothing left: the file goes";
}

// A file the game does not keep whole (unusable, or with entries it refuses)
// is copied aside before the panel replaces it, and the new file is one the
// next start reads without a complaint: the remap survives.
TEST_F(InputRemapFileTest, AFileTheGameWouldNotKeepIsCopiedAsideAndTheRemapSurvives) {
  // Builds balanced JSON with a good Dash entry ahead of the deep one: nested(2) ends in "Deep":
  // [[]]. Depth is then the only thing wrong with the file.
  auto nested = [](int levels) {
    return R"({"buttons": {"Dash": ["C"]}, "axes": {"Deep": )" + std::string(levels, '[') + std::string(levels, ']') +
           "}}";
  };
  struct Case {
    const char* what;
    std::string text;
    bool dashKept;  // the good entry the loader used is still in the new file
  };
  // The first three files are unusable as a whole, so even a good Dash entry in them is lost. In
  // the last two only the unknown section or the bad entry is dropped.
  const Case cases[] = {
      {"not JSON", "{ not json", false},
      {"100,000 levels", nested(100000), false},
      {"70 levels", nested(70), false},
      {"an unknown section", R"({"buttons": {"Dash": ["C"]}, "mouse": {"Fire": ["b1"]}})", true},
      {"a bad entry", R"({"buttons": {"Dash": ["C"], "Crouch": ["NoSuchKey"]}})", true},
  };
  const std::string shipped = std::string(UNDERFOOT_DATA_DIR) + "/input.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the copy left by the previous row, so the one compared below belongs to this row.
    // Removing a missing file is no error.
    fs::remove(UserFile() + ".bad");
    Write(c.text);
    InputSystem::Get().LoadBindings(shipped, UserFile());
    // Dash on C can come only from the user file, as the default is J, so this tells whether the
    // loader used the entry.
    const bool loaderUsedDash = InputRemap::Keys(InputSystem::Get().bindings(), {"Dash", Side::Button}) ==
                                std::vector<SDL_Keycode>{SDLK_c};
    EXPECT_EQ(loaderUsedDash, c.dashKept) << "the start and the panel read the file alike";
    InputBindings b = InputSystem::Get().bindings();
    std::string reason, error;
    ASSERT_TRUE(InputRemap::SetKey(b, {"Jump", Side::Button}, SDLK_w, reason)) << reason;
    ASSERT_TRUE(InputRemap::Save(b, {"Jump", Side::Button}, false, UserFile(), error)) << error;

    std::ifstream bad(UserFile() + ".bad");
    // Stream iterators keep whitespace as it is, and the extra parentheses stop the line from
    // being parsed as a function declaration.
    const std::string kept((std::istreambuf_iterator<char>(bad)), std::istreambuf_iterator<char>());
    // EXPECT_EQ would print both texts on a mismatch, which for 100,000 levels is over 200,000
    // characters each.
    EXPECT_TRUE(kept == c.text) << "the old file is kept aside as it was";
    InputSystem::Get().Reset();
    EXPECT_TRUE(InputSystem::Get().LoadBindings(shipped, UserFile())) << "the new file reads without a complaint";
    const InputBindings& again = InputSystem::Get().bindings();
    EXPECT_EQ(InputRemap::Keys(again, {"Jump", Side::Button}), std::vector<SDL_Keycode>{SDLK_w});
    EXPECT_EQ(InputRemap::Keys(again, {"Dash", Side::Button}) == std::vector<SDL_Keycode>{SDLK_c}, c.dashKept);
  }
}

// Nothing is loaded here, so Save has to judge the file on disk by itself.
TEST_F(InputRemapFileTest, ACleanFileIsNotCopiedAside) {
  Write(R"({"buttons": {"Dash": ["C"]}})");
  InputBindings b = InputBindings::Defaults();
  std::string reason, error;
  ASSERT_TRUE(InputRemap::SetKey(b, {"Crouch", Side::Button}, SDLK_v, reason));
  ASSERT_TRUE(InputRemap::Save(b, {"Crouch", Side::Button}, false, UserFile(), error)) << error;
  EXPECT_FALSE(fs::exists(UserFile() + ".bad"));
}

// Names are joined with " / " in the order given, and an empty list reads "none" instead of
// leaving a blank.
TEST(InputRemapNamesTest, PadButtonsAreNamedAsPlayersKnowThem) {
  EXPECT_EQ(InputRemap::PadNames({SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B}), "X / B");
  EXPECT_EQ(InputRemap::PadNames({SDL_CONTROLLER_BUTTON_DPAD_LEFT}), "D-pad left");
  EXPECT_EQ(InputRemap::PadNames({SDL_CONTROLLER_BUTTON_START}), "Start");
  EXPECT_EQ(InputRemap::PadNames({SDL_CONTROLLER_BUTTON_LEFTSHOULDER}), "Left shoulder");
  EXPECT_EQ(InputRemap::PadNames({}), "none");
}


}  // namespace
