// The shipped menu scene: its cards, buttons and holders, driven as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/level/StateManager.h"
#include "game/menu/MainMenu.h"
#include "support/Harness.h"

namespace game {
namespace {

using engine::Prefs;

// Loads the shipped menu scene through the harness and checks what it shows and how it answers
// clicks and keys. A test first stores the preferences it needs, then calls OpenMenu, because the
// cards are filled from saved progress when the menu starts. From there it reaches the parts of a
// card through Child and drives them with UiSystem, and it runs further frames where an effect
// arrives late, such as a share or a scene load.
class MainMenuSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<test::Harness>();
    // ADD_FAILURE records the problem without leaving the loop, so one run lists what is wrong in
    // both templates.
    for (const char* name : {"MainMenu", "WorldCard"})
      for (auto& p : h_->data().templates().Errors(name)) ADD_FAILURE() << p;
  }
  // The selection is static state in EventSystem and outlives the harness. Without this reset an
  // entity picked in one test could still be selected in the next, and the keyboard test expects
  // to begin with nothing selected.
  void TearDown() override {
    h_.reset();
    engine::EventSystem::SetSelected(nullptr);
  }

  // The single frame lets the menu do its start-up work before a test looks at it. The checks are
  // EXPECTs because ASSERT macros can only be used in functions that return void.
  MainMenu& OpenMenu() {
    EXPECT_TRUE(h_->Load("Main Menu"));
    h_->Frames(1);
    MainMenu* menu = h_->scene().FindObjectOfType<MainMenu>();
    EXPECT_NE(menu, nullptr);
    return *menu;
  }

  // Accepts a path of several levels, such as "Play Button/Text". It throws instead of returning
  // null, so a missing child ends the test with the path and the parent's name in the message.
  static engine::Entity& Child(engine::Entity& e, const char* path) {
    engine::Entity* c = e.FindChild(path);
    if (!c) throw std::runtime_error(std::string("no child ") + path + " under " + e.name());
    return *c;
  }

  std::unique_ptr<test::Harness> h_;
};

TEST_F(MainMenuSceneTest, FirstLaunchShowsWorldOnePlayableAndTheComingSoonCard) {
  MainMenu& menu = OpenMenu();
  ASSERT_EQ(menu.worlds.size(), 8u);
  ASSERT_TRUE(menu.worlds[0]);
  engine::Entity& world1 = *menu.worlds[0].get();
  EXPECT_EQ(world1.name(), "World 01");
  EXPECT_TRUE(StateManager::Instance);
  EXPECT_TRUE(h_->rt().scenes().source()->HasScene(world1.name())) << "a card is named after its world's scene";

  EXPECT_TRUE(Child(world1, "Play Button").GetComponent<engine::Button>()->IsInteractable());
  EXPECT_EQ(Child(world1, "Play Button/Text").GetComponent<engine::Text>()->text, "PLAY");
  EXPECT_FALSE(Child(world1, "Info Text").activeSelf());
  EXPECT_FALSE(Child(world1, "Lock Image").activeSelf());
  // The world to play shows its flag where the locked ones show their padlock.
  EXPECT_TRUE(Child(world1, "Flag Image").activeSelf());
  EXPECT_FALSE(Child(*menu.worlds[1].get(), "Flag Image").activeSelf());
  EXPECT_TRUE(Child(*menu.worlds[1].get(), "Lock Image").activeSelf());
  ASSERT_EQ(menu.worldsComingSoon.size(), 1u);
  for (auto& soon : menu.worldsComingSoon) {
    ASSERT_TRUE(soon);
    EXPECT_EQ(soon->name(), "World 09");
    ASSERT_TRUE(soon);
    EXPECT_EQ(Child(*soon.get(), "Info Text").GetComponent<engine::Text>()->text, "COMING\nSOON!");
    EXPECT_FALSE(Child(*soon.get(), "Play Button").GetComponent<engine::Button>()->IsInteractable());
    EXPECT_FALSE(Child(*soon.get(), "Share Button").GetComponent<engine::Button>()->IsInteractable());
    EXPECT_FALSE(Child(*soon.get(), "Lock Image").activeSelf());
  }
  EXPECT_EQ(menu.versionText->text, "v" + engine::Services::App().Version());

  // World 01 is in view from the start; the panel stays put.
  const engine::Vec2 before = menu.worldsPanelRT->anchoredPosition;
  h_->Frames(1);
  EXPECT_FLOAT_EQ(menu.worldsPanelRT->anchoredPosition.x, before.x);
  const engine::Rect card = world1.GetComponent<engine::RectTransform>()->WorldRect();
  EXPECT_GE(card.x, 0.0f);
  EXPECT_LE(card.x + card.width, 1280.0f);
}

// The reached card of any world comes into view on the shipped row of cards:
// to the middle, or as near it as the row's ends allow (the first card keeps
// its place, the last stops short of the middle so no empty panel shows).
TEST_F(MainMenuSceneTest, TheReachedCardOfEveryWorldIsScrolledIntoView) {
  for (int reached = 1; reached <= 8; ++reached) {
    SCOPED_TRACE("WorldReached " + std::to_string(reached));
    TearDown();
    SetUp();
    Prefs::SetInt("WorldReached", reached);
    MainMenu& menu = OpenMenu();
    ASSERT_EQ(menu.worlds.size(), 8u);
    const engine::Rect view = engine::RectTransform::RectOf(*menu.worldsPanelRT->entity().parentEntity());
    const engine::Rect card = menu.worlds[reached - 1]->GetComponent<engine::RectTransform>()->WorldRect();
    EXPECT_GE(card.x, view.x);
    EXPECT_LE(card.x + card.width, view.x + view.width);
    // The row covers the view: no more than the scroll view's edge room (130)
    // before the first card or after the last.
    constexpr float EDGE = 130.0f;
    const engine::Rect first = menu.worlds.front()->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::Rect last = menu.worldsComingSoon.back()->GetComponent<engine::RectTransform>()->WorldRect();
    const float gapBefore = first.x - view.x, gapAfter = view.x + view.width - (last.x + last.width);
    EXPECT_LE(gapBefore, EDGE + 0.5f);
    EXPECT_LE(gapAfter, EDGE + 0.5f);
    // In the middle, unless an end of the row holds it back.
    const bool middle = std::abs(card.x + card.width / 2 - (view.x + view.width / 2)) < 0.5f;
    EXPECT_TRUE(middle || std::abs(gapBefore - EDGE) < 0.5f || std::abs(gapAfter - EDGE) < 0.5f)
        << "card at " << card.x << ", row's gaps " << gapBefore << " and " << gapAfter;
    if (reached >= 3 && reached <= 7) {
      EXPECT_TRUE(middle) << "a card inside the row sits in the middle";
    }
  }
}

TEST_F(MainMenuSceneTest, PlayButtonEntersWorldOneAndShareButtonsShare) {
  // A world counts as completed when its number is below WorldReached: with 2 stored, world 1 is
  // done and its card shows the stored best of 1.
  Prefs::SetInt("WorldReached", 2);
  Prefs::SetInt("World01HighestLives", 1);
  MainMenu& menu = OpenMenu();
  engine::Entity& world1 = *menu.worlds[0].get();
  EXPECT_EQ(Child(world1, "Info Text").GetComponent<engine::Text>()->text, "COMPLETED\n1 LIVES!");

  ASSERT_TRUE(engine::UiSystem::Click(Child(world1, "Share Button")));
  ASSERT_TRUE(engine::UiSystem::Click(Child(menu.entity(), "Canvas/Share Game Button")));
  // Shares go out at the end of a frame, so the sheet holds both texts only after this, in the
  // order of the clicks.
  h_->Frames(1);
  ASSERT_EQ(h_->share().Texts().size(), 2u);
  // rfind with position 0 can match only at the start, so this is a prefix check and leaves the
  // rest of the store links open.
  EXPECT_EQ(h_->share().Texts()[0].rfind("I have completed World 01\nwith 1 lives.\nAndroid: https://", 0), 0u);
  EXPECT_EQ(h_->share().Texts()[1].rfind("I'm playing this game.\n", 0), 0u);

  // Drops the calls made while the menu opened, so that the front entry below comes from the Play
  // press.
  h_->ads().ClearCalls();
  ASSERT_TRUE(engine::UiSystem::Click(Child(world1, "Play Button")));
  // The click only queues the scene. No frame has run since, so the load is pending while the
  // preferences are already written.
  EXPECT_TRUE(h_->rt().scenes().HasPending());
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  // The default of -99 makes an absent key fail here instead of passing as a plausible number of
  // lives.
  EXPECT_EQ(Prefs::GetInt("World01Lives", -99), 3);
  ASSERT_FALSE(h_->ads().Calls().empty());
  EXPECT_EQ(h_->ads().Calls().front().rfind("show interstitial", 0), 0u);
}

TEST_F(MainMenuSceneTest, KeyboardAloneStartsWorldOne) {
  OpenMenu();
  engine::UiSystem* ui = h_->scene().GetSystem<engine::UiSystem>();
  ASSERT_NE(ui, nullptr);
  // Hands a zeroed key-down event straight to the UI system, past the SDL queue. The result is
  // what HandleEvent returns: false for Return with nothing selected, true once a button is.
  auto press = [&](SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return ui->HandleEvent(e);
  };
  // The parent's name is included because the cards all use the same button names. The parent is
  // read unchecked, so a selected entity has to have one.
  auto selected = [] {
    engine::Entity* e = engine::EventSystem::currentSelected();
    return e ? e->parentEntity()->name() + "/" + e->name() : std::string("nothing");
  };

  // Enter before anything is selected is ignored.
  EXPECT_EQ(selected(), "nothing");
  EXPECT_FALSE(press(SDLK_RETURN));
  h_->Frames(1);
  EXPECT_FALSE(h_->rt().scenes().HasPending());

  // The first arrow picks the reached world's Play button; the locked cards' buttons are never picked.
  press(SDLK_RIGHT);
  EXPECT_EQ(selected(), "World 01/Play Button");
  press(SDLK_DOWN);
  EXPECT_EQ(selected(), "World 01/Share Button");
  press(SDLK_RIGHT);
  // Only the prefix is checked: Right must leave the card for a button directly under the canvas,
  // whichever that is.
  EXPECT_EQ(selected().rfind("Canvas/", 0), 0u) << selected();
  press(SDLK_LEFT);
  EXPECT_EQ(selected(), "Canvas/Share Game Button");
  press(SDLK_UP);
  EXPECT_EQ(selected(), "World 01/Share Button");
  press(SDLK_UP);
  EXPECT_EQ(selected(), "World 01/Play Button");

  // The same key that was ignored at the start is now handled, because the Play button is
  // selected. The scene changes in the next frame.
  EXPECT_TRUE(press(SDLK_RETURN));
  EXPECT_TRUE(h_->rt().scenes().HasPending());
  h_->Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "World 01");
}

}  // namespace
}  // namespace game
