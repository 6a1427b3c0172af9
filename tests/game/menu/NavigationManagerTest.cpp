// Sharing and store links: the share texts and the store addresses, character
// for character, and the quit action.
#include "MenuFixture.h"

namespace game::testing {
namespace {

using engine::Prefs;

// Runs the share, store and quit actions and compares what the recorders received, character for
// character. A share is sent at the end of the frame, so those tests run a frame before they read
// the texts; the store and quit actions are recorded at once. The world to share comes from the
// pressed card or, with nothing selected, from the scene's name.
class NavigationManagerTest : public MenuFixture {
 protected:
  // The Android line comes first and no line break follows the last address, so the share texts
  // can be compared as body plus LINKS.
  const std::string LINKS = std::string("Android: https://android-store.example/store/apps/details?id=") + APP_ID +
                            "\nIOS: https://ios-store.example/app/id" + IOS_APP_ID;

  // Dereferences the search result, so the scene must hold a NavigationManager: BuildMenu adds
  // one, and tests without a menu add their own.
  NavigationManager& Nav() { return *scene().FindObjectOfType<NavigationManager>(); }

  // Presses a card's Share button as a touch would and lets the frame end.
  void PressShare(engine::Entity& card) {
    // ShareWorld takes no argument and learns the card from the selection, so the button is
    // selected before the click. No frame runs in here; callers run one after each press, before
    // the next card is selected.
    engine::Entity* share = card.FindChild("Share Button");
    engine::EventSystem::SetSelected(share);
    ASSERT_TRUE(share->GetComponent<engine::Button>()->Click());
  }
};

TEST_F(NavigationManagerTest, ShareGameSendsTheInvitationThenTheStoreLinksAtTheEndOfTheFrame) {
  BuildMenu({320});
  Frames(1);
  Nav().ShareGame();
  EXPECT_TRUE(share_->Texts().empty()) << "the share sheet opens at the end of the frame";
  Frames(1);
  ASSERT_EQ(share_->Texts().size(), 1u);
  EXPECT_EQ(share_->Texts()[0],
            "I'm playing this game.\nI think you will like it.\nLet's play together!\n" + LINKS);
  // The links are also available without an instance and must be the same text that ends the
  // share.
  EXPECT_EQ(NavigationManager::StoreLinksText(), LINKS);
}

TEST_F(NavigationManagerTest, ShareFromTheMenuNamesThePressedCard) {
  // Puts the three cards in three states: world 1 is below 2 and completed with a best of 3, world
  // 2 is reached but not completed, and world 3 is locked.
  Prefs::SetInt("WorldReached", 2);
  Prefs::SetInt("World01HighestLives", 3);
  MainMenu& menu = BuildMenu({320, 670, 1020});
  Frames(1);

  PressShare(*menu.worlds[0].get());
  Frames(1);
  PressShare(*menu.worlds[1].get());
  Frames(1);
  // Locked cards cannot be shared from.
  EXPECT_FALSE(menu.worlds[2]->FindChild("Share Button")->GetComponent<engine::Button>()->Click());
  // Gives a share from the locked card time to arrive, so the count of two below shows that none
  // was sent.
  Frames(1);

  ASSERT_EQ(share_->Texts().size(), 2u);
  EXPECT_EQ(share_->Texts()[0], "I have completed World 01\nwith 3 lives.\n" + LINKS);
  EXPECT_EQ(share_->Texts()[1], "This game is too hard!!!\nI haven't completed World 02.\n" + LINKS);
}

TEST_F(NavigationManagerTest, ShareFromALevelUsesTheWorldOfTheScene) {
  struct Case {
    const char* scene;
    int worldReached;  // 0: key absent
    // A string, so that null can mean no stored best, which is different from a stored 0 or a
    // negative number.
    const char* highest;
    std::string body;
  };
  // The part after the dash is not counted: "World 02-1" is world 2, which is not below the
  // reached 2, while "World 01-2" is world 1 and is. A completed world without a best reads 0
  // lives. In the last case no reached world is stored, so the saved best of 3 does not make world
  // 1 completed.
  const Case cases[] = {
      {"World 02-1", 2, nullptr, "This game is too hard!!!\nI haven't completed World 02.\n"},
      {"World 01-2", 2, "-4", "I have completed World 01\nwith -4 lives.\n"},
      {"World 01", 3, nullptr, "I have completed World 01\nwith 0 lives.\n"},
      {"World 01", 0, "3", "This game is too hard!!!\nI haven't completed World 01.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // The cases share one runtime and store, so leftovers of the previous round are cleared by
    // hand. The selection is cleared as well, so that the world is taken from the scene name.
    Prefs::DeleteAll();
    share_->Clear();
    if (c.worldReached) Prefs::SetInt("WorldReached", c.worldReached);
    if (c.highest) Prefs::SetInt("World01HighestLives", std::stoi(c.highest));
    scene().SetName(c.scene);
    engine::EventSystem::SetSelected(nullptr);
    // True in the first round only; later rounds use the same component again.
    if (!scene().FindObjectOfType<NavigationManager>())
      scene().CreateEntity("Navigation Manager").AddComponent<NavigationManager>();
    Nav().ShareWorld();
    Frames(1);
    ASSERT_EQ(share_->Texts().size(), 1u);
    EXPECT_EQ(share_->Texts()[0], c.body + LINKS);
  }
}

TEST_F(NavigationManagerTest, ShareFromASceneWithoutAWorldNumberSaysNotCompleted) {
  Prefs::SetInt("WorldReached", 5);
  // No number can be read from this name to compare with the reached 5. The world then counts as
  // not completed, the text uses the name unchanged, and one problem is logged.
  scene().SetName("Bonus");
  scene().CreateEntity("Navigation Manager").AddComponent<NavigationManager>();
  Nav().ShareWorld();
  Frames(1);
  ASSERT_EQ(share_->Texts().size(), 1u);
  EXPECT_EQ(share_->Texts()[0], "This game is too hard!!!\nI haven't completed Bonus.\n" + LINKS);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("'Bonus' carries no world number"), std::string::npos) << problems_[0];
}

TEST_F(NavigationManagerTest, StoreAddressDependsOnThePlatform) {
  struct Case {
    engine::PlatformKind platform;
    std::vector<std::string> urls;
  };
  const Case cases[] = {
      {engine::PlatformKind::Android, {std::string("market://details?id=") + APP_ID}},
      {engine::PlatformKind::IPhone, {std::string("itms-apps://ios-store.example/app/id") + IOS_APP_ID}},
      {engine::PlatformKind::Other, {}},
  };
  scene().CreateEntity("Navigation Manager").AddComponent<NavigationManager>();
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::PlatformKindName(c.platform));
    // A new recorder for each case starts with no opened addresses. SetApp replaces the one from
    // SetUp, so app_ must not be used in this test and rec takes its place.
    auto app = std::make_unique<engine::RecordingAppServices>(config_);
    app->SetPlatform(c.platform);
    engine::RecordingAppServices& rec = *app;
    engine::Services::SetApp(std::move(app));
    ASSERT_TRUE(engine::UiActions::Run("NavigationManager.OpenMarketUrl", "", nullptr, scene(), "store button"));
    // Android gets the market scheme with the app identifier, the iPhone gets the host with the
    // numeric id. On other platforms the action still runs, but nothing is opened.
    EXPECT_EQ(rec.OpenedUrls(), c.urls);
  }
}

TEST_F(NavigationManagerTest, QuitAsksTheAppToEnd) {
  scene().CreateEntity("Navigation Manager").AddComponent<NavigationManager>();
  // Run by name, as a button does it, so the registration of the action is covered too. The
  // recorder only notes the request, and the test process goes on.
  ASSERT_TRUE(engine::UiActions::Run("NavigationManager.QuitGame", "", nullptr, scene(), "quit button"));
  EXPECT_EQ(app_->QuitCount(), 1);
  EXPECT_TRUE(app_->QuitRequested());
}

}  // namespace
}  // namespace game::testing
