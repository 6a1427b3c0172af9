// A whole level, headless, as the game runs it (every system, the progress
// holder and the advert controller, nothing drawn): 3,600 frames at 60 Hz
// (one minute of play) of a scripted run to the right — running with "Dash"
// held, a jump every second, and "Submit" when a panel stops the game (a
// death's restart panel, a finished world's panel) — in each of the richest
// shipped scenes. Reports µs a frame and the multiple of real time (a
// 60 Hz frame lasts 16,667 µs); the level load is not timed.
//
//   bench_level_run [--benchmark_filter=Enemies]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
#include "engine/services/Configuration.h"
#include "engine/services/Services.h"
#include "game/app/GameModule.h"
#include "game/app/GameStart.h"
#include "game/player/PlayerMovement.h"

namespace {

using namespace engine;

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;

// The scenes to run (the castle with the boss first); those not in the manifest are skipped.
const std::vector<std::string> kScenes = {"Boss", "Enemies", "Blocks", "Goals", "Lifts", "World 01"};

struct Level {
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::OpenInMemory();
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameData> data;
  long long frame = 0;
  long long lastSubmit = -100;
  int loads = 0;  // scene loads, the first one included

  bool Load(const std::string& scene) {
    Prefs::SetStore(prefs.get());
    InputSystem::Get().Reset();
    InputSystem::Get().LoadBindings(Assets::Path("input.json"), "");
    Time::Reset();
    rt = std::make_unique<Runtime>();
    InstallSystems(*rt, nullptr);
    PhysicsSettings::Load(Assets::Path("physics.json"));
    data = GameData::Setup(*rt, UNDERFOOT_DATA_DIR);
    rt->onPollInput = [this] {
      Script();
      InputSystem::Get().BeginFrame(rt->suspended());
    };
    rt->scenes().onLoaded.push_back([this](const std::string&) { ++loads; });
    rt->onFrameEnd = [this] {
      Services::Tick(Time::unscaledDeltaTime);
      ++frame;
    };
    return data && game::EnterScene(*rt, scene);
  }

  void Script() {
    InputSystem& in = InputSystem::Get();
    in.SetAxis(InputSource::Keyboard, "Horizontal", 1);
    in.SetButton(InputSource::Keyboard, "Dash", true);
    in.SetButton(InputSource::Keyboard, "Jump", frame % 60 < 20);
    const bool stopped = Time::timeScale == 0 && frame - lastSubmit > 30;
    if (stopped) lastSubmit = frame;
    in.SetButton(InputSource::Keyboard, "Submit", stopped);
  }

  ~Level() {
    rt.reset();
    Prefs::SetStore(nullptr);
  }
};

void RunLevel(benchmark::State& state, const std::string& scene) {
  float furthest = 0;
  int reloads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>();
    if (!level->Load(scene)) {
      state.ResumeTiming();
      state.SkipWithError(("cannot load " + scene).c_str());
      return;
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      level->rt->Frame(kFrame);
      if (f % 60 == 0)
        if (auto* p = level->rt->scene().FindObjectOfType<game::PlayerMovement>())
          furthest = std::max(furthest, p->transform().position().x);
    }
    state.PauseTiming();
    reloads = level->loads - 1;
    level.reset();
    state.ResumeTiming();
  }
  // How far the run got, and how many times it started again (deaths, panels).
  state.counters["furthest_x"] = furthest;
  state.counters["reloads"] = reloads;
}

class LevelReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (auto& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean"))
        ms[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  Log::SetConsoleEnabled(false);
  Assets::SetDataDir(UNDERFOOT_DATA_DIR);
  Configuration::Get().Load(UNDERFOOT_DATA_DIR, "");
  RegisterEngineComponents();
  game::RegisterGameComponents();
  Audio::SetBackend(std::make_unique<NullAudioBackend>());
  {
    // Only the scenes this data folder has.
    Level probe;
    Prefs::SetStore(probe.prefs.get());
    Time::Reset();
    Runtime rt;
    auto data = GameData::Setup(rt, UNDERFOOT_DATA_DIR);
    for (const std::string& scene : kScenes)
      if (data && rt.scenes().source() && rt.scenes().source()->HasScene(scene))
        benchmark::RegisterBenchmark(("BM_LevelRun/" + scene).c_str(), [scene](benchmark::State& s) { RunLevel(s, scene); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LevelReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (auto& [name, ms] : reporter.ms) {
    const double us = ms * 1000.0 / kFrames;
    std::printf("%s: %.2f us a frame, %.0f x real time\n", name.c_str(), us, (1e6 / 60.0) / us);
  }
  Audio::SetBackend(nullptr);
  return 0;
}
