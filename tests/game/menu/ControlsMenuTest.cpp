// The controls panel of the shipped menu, driven with the keyboard alone.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/input/InputCapture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/ControlsMenu.h"
#include "support/Harness.h"

namespace game {
namespace {

// Loads the real main menu into a new harness for each test and works the controls panel through
// key events handed to the UI system, or by calling the menu component itself. Results are read
// back from the selected element, the active state of entities and their texts. A frame is run
// after opening or closing the panel, before its effect is checked. The selection and the key
// capture are static state that outlives the harness, so TearDown resets both.
class ControlsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<test::Harness>();
    ASSERT_TRUE(h_->Load("Main Menu"));
    h_->Frames(1);
  }
  void TearDown() override {
    h_.reset();
    engine::EventSystem::SetSelected(nullptr);
    engine::InputCapture::Cancel();
  }
  // Hands the event directly to the UI system, bypassing SDL's queue, and returns whether the UI
  // took it.
  bool Press(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return h_->scene().GetSystem<engine::UiSystem>()->HandleEvent(e);
  }
  // The parent's name is included because the rows use the same button names: "Left/Key Button"
  // and "Jump/Key Button" differ in the first part alone. A selected element is expected to have a
  // parent.
  static std::string Selected() {
    engine::Entity* e = engine::EventSystem::currentSelected();
    return e ? e->parentEntity()->name() + "/" + e->name() : std::string("nothing");
  }
  // Uses the state in the hierarchy, so an element under a hidden parent counts as inactive, and
  // so does a name that is not found.
  bool Active(const char* name) {
    engine::Entity* e = h_->scene().Find(name);
    return e && e->activeInHierarchy();
  }
  std::string TextOf(const char* path) {
    engine::Entity* e = h_->scene().Find(path);
    auto* t = e ? e->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }

  std::unique_ptr<test::Harness> h_;
};

TEST_F(ControlsMenuTest, KeysOpenThePanelWalkItsRowsAndCloseIt) {
  EXPECT_FALSE(Active("Controls Panel"));
  // With nothing selected, the first arrow picks World 01's Play button, and Up leads from there
  // to Controls. Both stops are asserted because the Return below would otherwise press something
  // else.
  Press(SDLK_RIGHT);
  ASSERT_EQ(Selected(), "World 01/Play Button");
  Press(SDLK_UP);
  ASSERT_EQ(Selected(), "Canvas/Controls Button");
  EXPECT_TRUE(Press(SDLK_RETURN));
  h_->Frames(1);

  EXPECT_TRUE(Active("Controls Panel"));
  EXPECT_FALSE(Active("Worlds View")) << "the menu under the panel takes no keys";
  EXPECT_EQ(TextOf("Controls Panel/Jump/Keys Text"), "Space, Z, K");
  EXPECT_EQ(TextOf("Controls Panel/Jump/Pad Text"), "A");
  EXPECT_EQ(TextOf("Controls Panel/Dash/Pad Text"), "X / B");
  EXPECT_EQ(TextOf("Controls Panel/Left/Keys Text"), "Left, A");
  EXPECT_EQ(TextOf("Controls Panel/Left/Pad Text"), "D-pad left");
  EXPECT_EQ(Selected(), "Left/Key Button");
  Press(SDLK_RIGHT);
  EXPECT_EQ(Selected(), "Left/Pad Button");
  // Back to the key column first, so that the five Down presses walk the KEY buttons and finish on
  // the Submit row, whose button is then chosen.
  Press(SDLK_LEFT);
  for (const char* row : {"Right", "Jump", "Dash", "Crouch", "Submit"}) {
    Press(SDLK_DOWN);
    EXPECT_EQ(Selected(), std::string(row) + "/Key Button");
  }
  // Choosing KEY waits for a press and says so.
  EXPECT_TRUE(Press(SDLK_RETURN));
  EXPECT_TRUE(engine::InputCapture::waiting());
  EXPECT_NE(TextOf("Controls Panel/Message Text").find("Press a key for Pause / confirm"), std::string::npos)
      << TextOf("Controls Panel/Message Text");
  // The waiting button is lit, the others are not; BACK below puts it out.
  auto lit = [&](const char* path) {
    engine::Entity* e = h_->scene().Find(path);
    auto* t = e ? e->GetComponent<engine::Text>() : nullptr;
    // Lit means that the text has a colour other than pure white. A missing text counts as unlit.
    return t && !(t->color.r == 1 && t->color.g == 1 && t->color.b == 1);
  };
  EXPECT_TRUE(lit("Controls Panel/Submit/Key Button/Text"));
  EXPECT_FALSE(lit("Controls Panel/Submit/Pad Button/Text"));
  EXPECT_FALSE(lit("Controls Panel/Dash/Key Button/Text"));
  EXPECT_EQ(TextOf("Controls Panel/Submit/Keys Text"), "Enter, Escape, P") << "the key players call Enter";
  EXPECT_EQ(TextOf("Controls Panel/Dash/Label"), "DASH\n(HOLD TO RUN FASTER)");

  // The wait has begun, yet the arrows still move the selection, which is how BACK can be reached
  // from the keyboard.
  Press(SDLK_DOWN);
  EXPECT_EQ(Selected(), "Controls Panel/Back Button");
  Press(SDLK_LEFT);
  EXPECT_EQ(Selected(), "Controls Panel/Reset Button");
  Press(SDLK_RIGHT);
  EXPECT_TRUE(Press(SDLK_RETURN));
  h_->Frames(1);
  EXPECT_FALSE(engine::InputCapture::waiting()) << "BACK stops the wait";
  // The end of the wait is checked after the first frame; the button's colour and the closed panel
  // are checked one frame later.
  h_->Frames(1);
  EXPECT_FALSE(lit("Controls Panel/Submit/Key Button/Text"));
  EXPECT_FALSE(Active("Controls Panel"));
  EXPECT_TRUE(Active("Worlds View"));
  EXPECT_TRUE(Active("Controls Button"));
}

// An element the menu keeps hidden (QUIT where a program cannot quit itself,
// as in a browser page) stays hidden when the panel closes.
TEST_F(ControlsMenuTest, ClosingThePanelShowsOnlyWhatItHid) {
  engine::Entity* quit = h_->scene().Find("Quit Button");
  ASSERT_NE(quit, nullptr);
  // Hidden before the panel opens, so the panel has no part in it. Closing must bring back the
  // worlds view but leave this button off.
  quit->SetActive(false);
  auto* menu = h_->scene().FindObjectOfType<ControlsMenu>();
  ASSERT_NE(menu, nullptr);
  menu->OpenControls();
  h_->Frames(1);
  EXPECT_FALSE(Active("Worlds View"));
  menu->CloseControls();
  h_->Frames(1);
  EXPECT_TRUE(Active("Worlds View"));
  EXPECT_FALSE(quit->activeSelf()) << "the panel showed an element it had not hidden";
}

}  // namespace
}  // namespace game
