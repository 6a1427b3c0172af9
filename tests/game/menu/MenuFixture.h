/*
 * Lets tests store progress, press buttons and read back what was shared, loaded or complained
 * about. SetUp puts a store and recorders into engine-wide slots and keeps plain pointers to the
 * recorders; TearDown empties the slots again. A test sets its preferences, calls BuildMenu and
 * then Frames, which lets components start and queued work such as scene loads take effect.
 * Warnings and errors from the menu and the navigation manager gather in problems_, so a test can
 * demand silence or one exact complaint.
 */
#pragma once
// A menu built in code on a runtime with in-memory preferences and recording
// services, and a scene source that knows the menu and a few world sections
// (empty scenes), so that loads can be followed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/Configuration.h"
#include "engine/services/RecordingAdProvider.h"
#include "engine/services/RecordingAppServices.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/level/StateManager.h"
#include "game/menu/AdsManager.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuModule.h"
#include "game/menu/NavigationManager.h"

namespace game::testing {

/// Scenes by name; each builds an empty scene.
class NamedScenes : public engine::SceneSource {
 public:
  explicit NamedScenes(std::vector<std::string> names) : names_(std::move(names)) {}
  bool HasScene(const std::string& n) const override {
    // Names must be equal as a whole, case included: knowing "World 01" does not make "World 01-3"
    // known.
    for (auto& s : names_)
      if (s == n) return true;
    return false;
  }
  // Ignores the name and leaves the error string alone, so even an unknown scene can be prepared.
  // HasScene alone decides what exists.
  std::unique_ptr<engine::PreparedScene> Prepare(const std::string&, std::string&) override {
    struct Empty : engine::PreparedScene {
      void Build(engine::Scene&) override {}
    };
    return std::make_unique<Empty>();
  }

 private:
  std::vector<std::string> names_;
};

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr const char* APP_ID = "org.example.platformer";
  // The navigation tests write both hosts out in the links they expect, while they reuse the two
  // app ids. A changed host has to be changed there too.
  static constexpr const char* ANDROID_HOST = "android-store.example";
  static constexpr const char* IOS_HOST = "ios-store.example";
  static constexpr const char* IOS_APP_ID = "987654321";

  void SetUp() override {
    RegisterMenuComponents();
    store_ = engine::PreferenceStore::OpenInMemory();
    // Prefs gets a plain pointer and store_ stays the owner, so TearDown must unset it before the
    // store goes away.
    engine::Prefs::SetStore(store_.get());

    config_.Set("app.identifier", APP_ID);
    config_.Set("store.androidWebHost", ANDROID_HOST);
    config_.Set("store.iosHost", IOS_HOST);
    config_.Set("store.iosAppId", IOS_APP_ID);
    auto app = std::make_unique<engine::RecordingAppServices>(config_);
    // Taken before the move, after which app is null. Services owns the recorder, so app_ is good
    // only until Services::Reset or another SetApp; the same goes for share_ and ads_ with their
    // own setters.
    app_ = app.get();
    engine::Services::SetApp(std::move(app));
    auto share = std::make_unique<engine::RecordingShareSheet>();
    share_ = share.get();
    engine::Services::SetShare(std::move(share));
    auto ads = std::make_unique<engine::RecordingAdProvider>();
    ads_ = ads.get();
    engine::Services::SetAds(std::move(ads));

    // The callback captures this, so it must not outlive the fixture; TearDown removes it by the
    // returned id. It keeps a message only if its level is above information and it starts with
    // one of the two class names.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& m) {
      // The menu's own complaints (the holders may warn about unset configuration).
      if (level != engine::LogLevel::Info && (m.rfind("MainMenu", 0) == 0 || m.rfind("NavigationManager", 0) == 0))
        problems_.push_back(m);
    });

    // Created after the store and the services, so that code run by the runtime finds them in
    // place.
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->scenes().SetSource(&scenes_);
    // No load takes place for the menu itself, so the scene is named by hand. Tests compare the
    // active scene's name with this one when nothing should have been loaded.
    runtime_->scene().SetName("Main Menu");
  }

  // The runtime goes first, so that components can still reach log, services and preferences while
  // they are destroyed. problems_ is not cleared, so complaints carry over when a test calls
  // TearDown and SetUp again.
  void TearDown() override {
    runtime_.reset();
    engine::Log::RemoveSink(sink_);
    engine::Services::Reset();
    engine::Prefs::SetStore(nullptr);
    engine::EventSystem::SetSelected(nullptr);
  }

  engine::Scene& scene() { return runtime_->scene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime_->Frame(1.0f / 60.0f);
  }

  // The two holders the menu scene carries.
  void AddHolders() {
    scene().CreateEntity("StateManager").AddComponent<StateManager>();
    scene().CreateEntity("AdsManager").AddComponent<AdsManager>();
  }

  // A card as the menu template lays it out: its RectTransform sits at anchored x.
  engine::Entity& AddCard(const std::string& name, float x) {
    // Needs panel_, so a card can be added only after BuildMenu has made the panel. The children's
    // names are the paths by which the tests look them up, and they have to match what the menu
    // looks for.
    engine::Entity& card = scene().CreateEntity(name, &panel_->transform());
    card.AddComponent<engine::RectTransform>().anchoredPosition = {x, 0};
    auto& info = scene().CreateEntity("Info Text", &card.transform());
    info.AddComponent<engine::Text>();
    auto& play = scene().CreateEntity("Play Button", &card.transform());
    auto& button = play.AddComponent<engine::Button>();
    // The action is bound by name; Click on the button leads to LoadWorld on the MainMenu
    // component.
    button.action = "MainMenu.LoadWorld";
    scene().CreateEntity("Text", &play.transform()).AddComponent<engine::Text>();
    scene().CreateEntity("Image", &play.transform()).AddComponent<engine::Image>();
    auto& share = scene().CreateEntity("Share Button", &card.transform());
    share.AddComponent<engine::Button>().action = "NavigationManager.ShareWorld";
    scene().CreateEntity("Lock Image", &card.transform()).AddComponent<engine::Image>();
    return card;
  }

  // The menu with world cards at the given anchored x positions and `comingSoon` extra cards.
  MainMenu& BuildMenu(const std::vector<float>& worldXs, int comingSoon = 0) {
    engine::Entity& canvas = scene().CreateEntity("Canvas");
    panel_ = &scene().CreateEntity("Worlds Panel", &canvas.transform());
    auto& panelRT = panel_->AddComponent<engine::RectTransform>();
    panelRT.anchoredPosition = PANEL_START;
    engine::Entity& version = scene().CreateEntity("Version Text", &canvas.transform());
    auto& versionText = version.AddComponent<engine::Text>();

    auto& menu = scene().CreateEntity("Main Menu").AddComponent<MainMenu>();
    // The references are filled in by hand before the first frame, which is when the menu starts
    // to use them.
    menu.worldsPanelRT = &panelRT;
    menu.playIcon = engine::SpriteRef{};
    menu.playIcon.key = "ui/play";
    menu.lockIcon.key = "ui/lock";
    menu.versionText = &versionText;
    for (size_t i = 0; i < worldXs.size(); ++i) {
      char name[32];
      // Two digits with a leading zero: i = 0 gives "World 01", which is also the name of the
      // world's scene. scenes_ knows worlds 1 and 2 only, so later cards can be shown but not
      // entered.
      std::snprintf(name, sizeof name, "World %02zu", i + 1);
      menu.worlds.push_back(&AddCard(name, worldXs[i]));
    }
    // The extra cards begin at 2000 in steps of 340, so two of them sit at 2000 and 2340, to the
    // right of the world cards the tests place.
    for (int i = 0; i < comingSoon; ++i)
      menu.worldsComingSoon.push_back(&AddCard("Coming Soon " + std::to_string(i + 1), 2000.0f + 340.0f * i));
    // Part of the menu so that the Share buttons' action finds its component.
    scene().CreateEntity("Navigation Manager").AddComponent<NavigationManager>();
    return menu;
  }

  // Usable only after BuildMenu: panel_ is null before, and after a repeated SetUp it still points
  // into the destroyed runtime until the menu is built again.
  engine::Vec2 PanelPosition() const { return panel_->GetComponent<engine::RectTransform>()->anchoredPosition; }

  // No card in the tests sits at x = 640, so a scrolled panel cannot be mistaken for one that
  // never moved.
  static constexpr engine::Vec2 PANEL_START{-640, 0};

  NamedScenes scenes_{{"Main Menu", "World 01", "World 01-2", "World 02", "World 02-1"}};
  engine::Configuration config_;
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::RecordingAppServices* app_ = nullptr;
  engine::RecordingShareSheet* share_ = nullptr;
  engine::RecordingAdProvider* ads_ = nullptr;
  std::unique_ptr<engine::Runtime> runtime_;
  engine::Entity* panel_ = nullptr;
  std::vector<std::string> problems_;
  int sink_ = 0;
};

}  // namespace game::testing
