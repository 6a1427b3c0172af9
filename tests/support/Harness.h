#pragma once
// A small scene harness for the game's behaviour tests: a runtime with every
// system (physics, animation, null audio, UI without a window), an in-memory
// preference store, recording outside services, every component registered
// and the shipped templates and scenes loaded. Time advances deterministically:
// Step(n) runs n frames of exactly one physics step each.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/EngineModule.h"
#include "engine/app/Systems.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/GameData.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/RecordingAdProvider.h"
#include "engine/services/RecordingAppServices.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/Services.h"
#include "game/app/GameModule.h"

namespace test {

class Harness {
 public:
  /// `dataDir` empty: the shipped data folder.
  explicit Harness(const std::string& dataDir = "") {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    store_ = engine::PreferenceStore::OpenInMemory();
    engine::Prefs::SetStore(store_.get());
    auto ads = std::make_unique<engine::RecordingAdProvider>();
    ads_ = ads.get();
    engine::Services::SetAds(std::move(ads));
    auto share = std::make_unique<engine::RecordingShareSheet>();
    share_ = share.get();
    engine::Services::SetShare(std::move(share));
    auto app = std::make_unique<engine::RecordingAppServices>();
    app_ = app.get();
    engine::Services::SetApp(std::move(app));
    auto audio = std::make_unique<engine::NullAudioBackend>();
    audio_ = audio.get();
    engine::Audio::SetBackend(std::move(audio));
    engine::InputSystem::Get().Reset();
    rt_ = std::make_unique<engine::Runtime>();
    engine::InstallSystems(*rt_, nullptr);
    const std::string dir = dataDir.empty() ? std::string(UNDERFOOT_DATA_DIR) : dataDir;
    engine::PhysicsSettings::Load(dir + "/physics.json");
    data_ = engine::GameData::Setup(*rt_, dir);
    rt_->onPollInput = [this] { engine::InputSystem::Get().BeginFrame(rt_->suspended()); };
  }

  ~Harness() {
    data_.reset();
    rt_.reset();
    engine::InputSystem::Get().Reset();
    engine::Services::Reset();
    engine::Audio::SetBackend(nullptr);
    engine::Prefs::SetStore(nullptr);
    engine::Assets::SetDataDir(UNDERFOOT_DATA_DIR);
  }

  engine::Runtime& rt() { return *rt_; }
  engine::Scene& scene() { return rt_->scene(); }
  engine::GameData& data() { return *data_; }
  engine::RecordingAdProvider& ads() { return *ads_; }
  engine::RecordingShareSheet& share() { return *share_; }
  engine::RecordingAppServices& app() { return *app_; }
  engine::NullAudioBackend& audio() { return *audio_; }
  engine::PreferenceStore& prefs() { return *store_; }

  /// n frames of exactly one physics step (0.02 s) each.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) rt_->Frame(engine::Time::fixedDeltaTime);
  }
  /// n frames of `dt` seconds of real time.
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) rt_->Frame(dt);
  }
  /// Runs frames of 0.02 s for `seconds` of real time.
  void RunSeconds(float seconds) { Step(static_cast<int>(seconds / engine::Time::fixedDeltaTime + 0.5f)); }

  /// Loads a scene of the manifest at once (Awake runs; Start on the next frame).
  bool Load(const std::string& sceneName) { return rt_->scenes().LoadNow(sceneName); }
  /// An instance of a data template.
  engine::Entity* Spawn(const std::string& templateName, engine::Vec3 position = {}) {
    return scene().InstantiateTemplate(templateName, position);
  }

  // Input (keyboard by default; the pad and the on-screen controls by source).
  void Hold(const std::string& name, engine::InputSource s = engine::InputSource::Keyboard) {
    engine::InputSystem::Get().SetButton(s, name, true);
  }
  void Release(const std::string& name, engine::InputSource s = engine::InputSource::Keyboard) {
    engine::InputSystem::Get().SetButton(s, name, false);
  }
  void Axis(const std::string& name, float v, engine::InputSource s = engine::InputSource::Keyboard) {
    engine::InputSystem::Get().SetAxis(s, name, v);
  }

 private:
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::RecordingAdProvider* ads_ = nullptr;
  engine::RecordingShareSheet* share_ = nullptr;
  engine::RecordingAppServices* app_ = nullptr;
  engine::NullAudioBackend* audio_ = nullptr;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<engine::GameData> data_;
};

}  // namespace test
