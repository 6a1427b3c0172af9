/*
 * Runs whole scene loads in a real engine runtime, with preferences kept in memory, adverts
 * recorded and sound silent. SetUp installs these global services and registers a builder for each
 * scene name; loading a scene prepares it from the source and then runs its builder. EnterWorld
 * goes through the menu first, because the progress holder is created there and lives on into the
 * world. Tests then advance time with Frame or Run and look at the scene, the preferences and the
 * recorded calls. World builders read spawnPoints_ and extraBuild_ when they run, so a test sets
 * both before it enters a world.
 */
#pragma once
// A small level built in code: a menu scene with the two holders and world
// scenes with spawn points, the level manager, its panels, buttons and sound
// sources. Silent fixture clips have round lengths (death 1 s, pause 0.4 s,
// world_complete 1.5 s, castle_complete 2 s).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/RecordingAdProvider.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/level/StateManager.h"
#include "game/level/WorldManager.h"
#include "game/menu/AdsManager.h"

namespace game::testing {

/// Scenes built by functions, by name.
class CodeSceneSource final : public engine::SceneSource {
 public:
  using Builder = std::function<void(engine::Scene&)>;
  // Adding a name again replaces its builder, which counts from the next Prepare.
  void Add(const std::string& name, Builder b) { builders_[name] = std::move(b); }
  bool HasScene(const std::string& name) const override { return builders_.count(name) > 0; }
  // An unknown name makes builders_.at throw rather than fill in the error text, so HasScene has
  // to be asked first.
  std::unique_ptr<engine::PreparedScene> Prepare(const std::string& name, std::string&) override {
    struct Prepared final : engine::PreparedScene {
      Builder b;
      void Build(engine::Scene& s) override { b(s); }
    };
    auto p = std::make_unique<Prepared>();
    // The prepared scene keeps its own copy of the builder and does not depend on the map
    // afterwards.
    p->b = builders_.at(name);
    return p;
  }

 private:
  std::map<std::string, Builder> builders_;
};

class LevelTest : public ::testing::Test {
 protected:
  static constexpr float FRAME = 0.02f;

  // The services are global, so they are replaced before the runtime exists and any component can
  // use them.
  void SetUp() override {
    engine::Log::SetConsoleEnabled(false);
    engine::Time::Reset();
    store_ = engine::PreferenceStore::OpenInMemory();
    engine::Prefs::SetStore(store_.get());
    auto ads = std::make_unique<engine::RecordingAdProvider>();
    // The raw pointer is taken before ownership moves to Services. It lets tests read the recorded
    // calls and is valid until TearDown resets the services; audio_ works the same way with the
    // audio backend.
    ads_ = ads.get();
    engine::Services::SetAds(std::move(ads));
    auto audio = std::make_unique<engine::NullAudioBackend>();
    audio_ = audio.get();
    engine::Audio::SetBackend(std::move(audio));
    engine::Assets::SetDataDir(UNDERFOOT_TEST_DIR "/game/level/fixtures");
    // Clips cached by an earlier test could come from the shipped data and have other lengths,
    // which would upset the timed checks.
    engine::AudioClip::ClearCache();
    engine::InputSystem::Get().Reset();

    runtime_ = std::make_unique<engine::Runtime>();
    engine::AddAudioSystem(runtime_->scene());
    engine::AddAnimationSystem(runtime_->scene());
    // Input advances once a frame, so a button set between two frames is noticed in the next one.
    runtime_->onPollInput = [] { engine::InputSystem::Get().BeginFrame(); };
    runtime_->scenes().SetSource(&source_);
    source_.Add("Main Menu", [](engine::Scene& s) {
      // Loading the menu again creates another copy of both holders, which is how tests reach
      // their single-instance handling.
      s.CreateEntity("StateManager").AddComponent<StateManager>();
      s.CreateEntity("AdsManager").AddComponent<AdsManager>();
    });
    for (const char* name : {"World 01", "World 01-2", "World 01-3", "World 02", "World 02-3"})
      source_.Add(name, [this](engine::Scene& s) { BuildLevel(s); });
  }

  // The runtime goes first, while the services its components may use are still in place. The
  // preference store is detached here and freed later with the fixture, so Prefs is not left
  // pointing at a dead store.
  void TearDown() override {
    runtime_.reset();
    engine::Services::Reset();
    engine::Audio::SetBackend(nullptr);
    engine::Prefs::SetStore(nullptr);
    engine::Assets::SetDataDir(UNDERFOOT_DATA_DIR);
    engine::AudioClip::ClearCache();
    engine::InputSystem::Get().Reset();
    engine::Time::Reset();
    engine::Log::SetConsoleEnabled(true);
  }

  /// Spawn points at x = 2, 10, 20 (y 3) unless `spawnPoints` says otherwise.
  void BuildLevel(engine::Scene& s) {
    // A negative count leaves out the Spawn Points entity altogether, whereas 0 creates it without
    // children.
    if (spawnPoints_ >= 0) {
      auto& points = s.CreateEntity("Spawn Points");
      for (int i = 0; i < spawnPoints_; ++i) {
        auto& p = s.CreateEntity("Spawn " + std::to_string(i), &points.transform());
        p.transform().SetPosition({i == 0 ? 2.0f : 10.0f * i, 3.0f, 0.0f});
      }
    }
    auto& root = s.CreateEntity("WorldManager");
    auto& wm = root.AddComponent<WorldManager>();
    auto source = [&](const char* name) {
      return &s.CreateEntity(name, &root.transform()).AddComponent<engine::AudioSource>();
    };
    wm.playMusicSource = source("Music Source");
    wm.playMusicSource->loop = true;
    wm.playSoundSource = source("Sound Source");
    wm.pauseSoundSource = source("Pause Sound Source");
    auto panel = [&](const char* name) {
      auto& e = s.CreateEntity(name, &root.transform());
      // Hidden from the start, so a component added to a panel does not start until the panel is
      // first shown.
      e.SetActive(false);
      return engine::EntityRef(&e);
    };
    wm.panelBackground = panel("Panel Background");
    wm.pausePanel = panel("Pause Panel");
    wm.restartPanel = panel("Restart Panel");
    wm.completePanel = panel("Complete Panel");
    wm.navigationPanel = panel("Navigation Panel");
    auto button = [&](const char* name) {
      auto& e = s.CreateEntity(name, &root.transform());
      e.AddComponent<engine::Image>();
      return engine::Ref<engine::Button>(&e.AddComponent<engine::Button>());
    };
    wm.pauseButton = button("Pause Button");
    wm.soundButton = button("Sound Button");
    wm.pauseImage = "ui/pause";
    wm.playImage = "ui/play";
    wm.soundOnImage = "ui/sound_on";
    wm.soundOffImage = "ui/sound_off";
    wm.worldMusic = "music_overworld";
    wm.pauseClip = "pause";
    wm.deathClip = "death";
    wm.worldCompleteClip = "world_complete";
    wm.castleCompleteClip = "castle_complete";
    // Runs last, so the hook can find the spawn points, the manager and its panels.
    if (extraBuild_) extraBuild_(s);
  }

  /// The menu, then the world as the menu's play button enters it.
  void EnterWorld(const std::string& world) {
    ASSERT_TRUE(runtime_->scenes().LoadNow("Main Menu"));
    StateManager& st = *StateManager::Instance;
    st.mainScene = world;
    st.ResetScene();
    st.GetScene();
    st.SaveScene();
    st.ResetLive();
    st.GetLive();
    st.SaveLive();
    st.ResetSpawn();
    st.GetSpawn();
    st.SaveSpawn();
    // The stored loadScene may be a later section, so the scene entered can differ from the world
    // asked for.
    ASSERT_TRUE(runtime_->scenes().LoadNow(st.loadScene));
    Frame();
  }

  void Frame() { runtime_->Frame(FRAME); }
  void Run(float seconds) {
    // Rounding matters because a float quotient can land just under a whole number, and truncating
    // it would lose a frame. Run(0.5f) gives 25 frames.
    for (int n = static_cast<int>(std::lround(seconds / FRAME)); n > 0; --n) Frame();
  }
  /// Releases "Submit" on the keyboard (or the pad) in the next frame.
  void PressSubmit(engine::InputSource source = engine::InputSource::Keyboard) {
    // The press needs a frame of its own: if the button went down and up between two frames, no
    // release would be seen.
    engine::InputSystem::Get().SetButton(source, source == engine::InputSource::Pad ? "SubmitX360" : "Submit", true);
    Frame();
    engine::InputSystem::Get().SetButton(source, source == engine::InputSource::Pad ? "SubmitX360" : "Submit", false);
    Frame();
  }

  WorldManager& World() { return *runtime_->scene().FindObjectOfType<WorldManager>(); }
  StateManager& State() { return *StateManager::Instance; }
  std::string SceneName() { return runtime_->scene().name(); }
  // An empty reference counts as inactive, and hidden parents are not looked at.
  static bool Active(const engine::EntityRef& e) { return e && e->activeSelf(); }
  // Counts recorded calls that begin with the prefix, so arguments after the call's name do not
  // matter.
  int CallCount(const std::string& prefix) const {
    int n = 0;
    for (auto& c : ads_->Calls())
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  int spawnPoints_ = 3;
  std::function<void(engine::Scene&)> extraBuild_;
  CodeSceneSource source_;
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::RecordingAdProvider* ads_ = nullptr;
  engine::NullAudioBackend* audio_ = nullptr;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace game::testing
