// The main menu: world cards from the saved progress, the scroll to the
// reached world, the version text and entering a world.
#include "MenuFixture.h"

namespace game::testing {
namespace {

using engine::Prefs;

// Builds small menus with cards at chosen positions and checks what they show for the saved
// progress, where the panel scrolls and what Play loads. A test stores its saved keys first, then
// builds the menu and runs a frame, because the menu reads them as it starts. The values of Shown
// are the states a card can be in, and ExpectCard turns one into the expected texts, icon and
// buttons. PressPlay goes through the selected element, from which the menu learns which card was
// meant.
enum class Shown { Completed, Reached, Locked, ComingSoon };

class MainMenuTest : public MenuFixture {
 protected:
  // Checks every part of a card against what its state shows.
  void ExpectCard(const MainMenu& menu, engine::Entity& card, Shown shown, const std::string& info = "") {
    SCOPED_TRACE(card.name());
    // Completed and reached worlds can both be played, so they share the button text, the icon and
    // a working Share button. They differ in the info text, which a reached card hides.
    const bool playable = shown == Shown::Completed || shown == Shown::Reached;
    engine::Entity* infoText = card.FindChild("Info Text");
    EXPECT_EQ(infoText->activeSelf(), shown == Shown::Completed || shown == Shown::ComingSoon);
    // An empty info skips the comparison, so a caller can check a completed card without giving
    // its lives text.
    if (!info.empty()) {
      EXPECT_EQ(infoText->GetComponent<engine::Text>()->text, info);
    }
    EXPECT_EQ(card.FindChild("Play Button")->GetComponent<engine::Button>()->interactable, playable);
    EXPECT_EQ(card.FindChild("Play Button/Text")->GetComponent<engine::Text>()->text, playable ? "PLAY" : "LOCK");
    EXPECT_EQ(card.FindChild("Play Button/Image")->GetComponent<engine::Image>()->sprite.key,
              playable ? menu.playIcon.key : menu.lockIcon.key);
    EXPECT_EQ(card.FindChild("Share Button")->GetComponent<engine::Button>()->interactable, playable);
    EXPECT_EQ(card.FindChild("Lock Image")->activeSelf(), shown == Shown::Locked);
  }

  // The index counts from 0, so Card(menu, 0) is World 01. The entry must not be null.
  engine::Entity& Card(const MainMenu& menu, size_t i) { return *menu.worlds[i].get(); }

  // Presses a card's Play button as a touch would: it becomes selected, then clicks.
  void PressPlay(engine::Entity& card) {
    engine::Entity* play = card.FindChild("Play Button");
    // The selection has to come before the click: LoadWorld does nothing but report a problem when
    // no card is selected.
    engine::EventSystem::SetSelected(play);
    ASSERT_TRUE(play->GetComponent<engine::Button>()->Click());
  }
};

TEST_F(MainMenuTest, EmptyStoreMakesTheFirstWorldPlayableAndLocksTheRest) {
  AddHolders();
  MainMenu& menu = BuildMenu({320, 670, 1020}, 2);
  Frames(1);
  EXPECT_EQ(menu.worldReached, 1);
  ExpectCard(menu, Card(menu, 0), Shown::Reached);
  ExpectCard(menu, Card(menu, 1), Shown::Locked);
  ExpectCard(menu, Card(menu, 2), Shown::Locked);
  for (auto& soon : menu.worldsComingSoon) ExpectCard(menu, *soon.get(), Shown::ComingSoon, "COMING\nSOON!");
  EXPECT_EQ(menu.versionText->text, "v" + engine::Services::App().Version());
  EXPECT_FALSE(Prefs::HasKey("WorldReached")) << "the menu only reads the highest world";
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(problems_.empty()) << problems_.front();
}

// Wherever the reached card lies in the row, the panel brings it to the
// middle, once the frame is drawn.
TEST_F(MainMenuTest, ScrollsTheReachedCardToTheMiddleWhereverItLies) {
  for (float x : {320.0f, 669.9f, 1210.5f, 2230.0f}) {
    SCOPED_TRACE(x);
    // Running the fixture's own teardown and set-up gives this pass an empty store and a new
    // runtime, as if it were a separate test.
    TearDown();
    SetUp();
    // With nothing saved, the first card is the reached one, so x is the position to scroll to.
    // The panel must end at minus that value: a card at 669.9 gives -669.9.
    BuildMenu({x, x + 260});
    // The scroll waits for the end of the frame: the panel is untouched when it is drawn.
    engine::Vec2 drawnAt{};
    // Runs inside the Frame call below and notes where the panel is at drawing time. It still has
    // its starting x then, and the scrolled one once Frame returns.
    runtime_->onRender = [&] { drawnAt = PanelPosition(); };
    runtime_->Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(drawnAt.x, PANEL_START.x);
    EXPECT_FLOAT_EQ(PanelPosition().x, -x);
    EXPECT_FLOAT_EQ(PanelPosition().y, 0);
  }
}

TEST_F(MainMenuTest, CompletedWorldsShowTheirBestLivesEvenWhenNegativeOrMissing) {
  Prefs::SetInt("WorldReached", 3);
  Prefs::SetInt("World01HighestLives", -2);
  Prefs::SetInt("World02HighestLives", 5);
  // With WorldReached at 3, cards 1 and 2 are completed, card 3 is the one to play and card 4 is
  // locked. The panel moves to -1020, the reached card's position negated.
  MainMenu& menu = BuildMenu({320, 670, 1020, 1370});
  Frames(1);
  EXPECT_EQ(menu.worldReached, 3);
  ExpectCard(menu, Card(menu, 0), Shown::Completed, "COMPLETED\n-2 LIVES!");
  ExpectCard(menu, Card(menu, 1), Shown::Completed, "COMPLETED\n5 LIVES!");
  ExpectCard(menu, Card(menu, 2), Shown::Reached);
  ExpectCard(menu, Card(menu, 3), Shown::Locked);
  EXPECT_FLOAT_EQ(PanelPosition().x, -1020);

  // More worlds reached than there are cards: all completed, no scroll; no best stored reads 0.
  TearDown();
  SetUp();
  // World 9 would be card index 8, past the three cards here. No card is the reached one, so there
  // is nothing to scroll to and the panel keeps its starting place.
  Prefs::SetInt("WorldReached", 9);
  MainMenu& all = BuildMenu({320, 670, 1020});
  Frames(1);
  for (size_t i = 0; i < 3; ++i) ExpectCard(all, Card(all, i), Shown::Completed, "COMPLETED\n0 LIVES!");
  EXPECT_FLOAT_EQ(PanelPosition().x, PANEL_START.x);
}

TEST_F(MainMenuTest, OldLevelReachedKeyReplacesWorldReached) {
  // The old key holds the smaller number on purpose: 2 must replace 5, which shows that the value
  // is taken over as it is and the larger one is not kept. The old key is then removed.
  Prefs::SetInt("LevelReached", 2);
  Prefs::SetInt("WorldReached", 5);
  MainMenu& menu = BuildMenu({320, 670, 1020});
  Frames(1);
  EXPECT_FALSE(Prefs::HasKey("LevelReached"));
  EXPECT_EQ(Prefs::GetInt("WorldReached"), 2);
  EXPECT_EQ(menu.worldReached, 2);
  ExpectCard(menu, Card(menu, 0), Shown::Completed);
  ExpectCard(menu, Card(menu, 1), Shown::Reached);
  ExpectCard(menu, Card(menu, 2), Shown::Locked);
}

TEST_F(MainMenuTest, MissingCardPartsAreReportedNotFatal) {
  MainMenu& menu = BuildMenu({320, 670});
  // Two different gaps are made: a card without the child the menu looks for, and a null entry at
  // the end of the list. The first card must still be filled in properly.
  Card(menu, 1).FindChild("Play Button")->SetName("Play");
  menu.worlds.push_back(nullptr);
  Frames(2);
  ExpectCard(menu, Card(menu, 0), Shown::Reached);
  // Asserted because the lines below index both entries. The null entry has index 2 but is
  // reported as card 3, so the messages count from 1.
  ASSERT_EQ(problems_.size(), 2u);
  EXPECT_NE(problems_[0].find("'World 02' has no child 'Play Button'"), std::string::npos) << problems_[0];
  EXPECT_NE(problems_[1].find("world card 3 is missing"), std::string::npos) << problems_[1];
}

TEST_F(MainMenuTest, PlayOnAFreshWorldCreatesItsRecordsLoadsItAndShowsAnAdvert) {
  AddHolders();
  MainMenu& menu = BuildMenu({320, 670});
  Frames(1);
  // Drops the calls made while the menu started, so that the first entry checked at the end comes
  // from pressing Play.
  ads_->ClearCalls();
  PressPlay(Card(menu, 0));
  Frames(1);

  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "World 01");
  StateManager& state = *StateManager::Instance;
  EXPECT_EQ(state.mainScene, "World 01");
  EXPECT_EQ(state.loadScene, "World 01");
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  // The default of -99 tells a missing record from a stored one. With a default of 0, the two
  // index checks below would pass even if nothing had been written.
  EXPECT_EQ(Prefs::GetInt("World01Lives", -99), 3);
  EXPECT_EQ(Prefs::GetString("World01SpawnFrom"), "point");
  EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx", -99), 0);
  EXPECT_EQ(Prefs::GetInt("World01SpawnPipeIdx", -99), 0);
  ASSERT_FALSE(ads_->Calls().empty());
  EXPECT_EQ(ads_->Calls().front().rfind("show interstitial", 0), 0u) << ads_->Calls().front();
}

TEST_F(MainMenuTest, PlayResumesAWorldInTheSectionWhereItWasLeft) {
  // The scenes and the lives are stored under the world's key, "World01", but the spawn details
  // under that of the section, "World01-2". Resuming therefore reads the world's records first, to
  // learn which section's spawn keys to use.
  Prefs::SetString("World01spawnScene", "World 01-2");
  Prefs::SetString("World01loadScene", "World 01-2");
  Prefs::SetInt("World01Lives", -1);
  Prefs::SetString("World01-2SpawnFrom", "point");
  Prefs::SetInt("World01-2SpawnPointIdx", 2);
  Prefs::SetInt("World01-2SpawnPipeIdx", 0);
  AddHolders();
  MainMenu& menu = BuildMenu({320, 670});
  Frames(1);
  PressPlay(Card(menu, 0));
  Frames(1);

  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "World 01-2");
  StateManager& state = *StateManager::Instance;
  EXPECT_EQ(state.mainScene, "World 01");
  EXPECT_EQ(state.spawnScene, "World 01-2");
  EXPECT_EQ(state.spawnPointIdx, 2);
  EXPECT_EQ(state.lives, -1);
  EXPECT_FALSE(Prefs::HasKey("World01SpawnPointIdx")) << "spawn keys belong to the resume scene";
}

TEST_F(MainMenuTest, PlayIgnoresASavedResumeSceneThatIsNotInTheGame) {
  Prefs::SetString("World01loadScene", "World 01/../../etc/passwd");
  AddHolders();
  MainMenu& menu = BuildMenu({320});
  Frames(1);
  // The capture has to exist before Play is pressed, as the warning is logged while the saved
  // scene is being rejected.
  engine::LogCapture log;
  PressPlay(Card(menu, 0));
  Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "World 01");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'World 01/../../etc/passwd'"));
}

TEST_F(MainMenuTest, PlayIgnoresASavedResumeSceneOfAnotherWorld) {
  // Unlike the name in the test above, this scene does exist in the game. It must be refused
  // because it does not belong to World 01, and both stored names are put back to the world's
  // first scene.
  Prefs::SetString("World01loadScene", "Main Menu");
  Prefs::SetString("World01spawnScene", "Main Menu");
  AddHolders();
  MainMenu& menu = BuildMenu({320});
  Frames(1);
  engine::LogCapture log;
  PressPlay(Card(menu, 0));
  Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "World 01");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Main Menu'"));
}

TEST_F(MainMenuTest, PlayWithoutASelectedCardDoesNothing) {
  AddHolders();
  MainMenu& menu = BuildMenu({320});
  Frames(1);
  engine::EventSystem::SetSelected(nullptr);
  // Called directly, since a press through PressPlay would select the button first. The frame that
  // follows would carry out a load if one had been requested.
  menu.LoadWorld();
  Frames(1);
  EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Main Menu");
  EXPECT_FALSE(Prefs::HasKey("World01Lives"));
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("LoadWorld needs"), std::string::npos);
}

}  // namespace
}  // namespace game::testing
