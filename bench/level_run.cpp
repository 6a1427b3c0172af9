// A whole level, headless, as the game runs it (every system, the progress
// holder and the advert controller, nothing drawn; adverts off, as for a
// recorded run): 3,600 frames at 60 Hz (one minute of play) of a scripted run
// through each scene asked for. Reports µs a frame and the multiple of real
// time (a 60 Hz frame lasts 16,667 µs); the first load is not timed, every
// later one (a section handed over, a restart after a death) is.
//
// The run follows the level's own recorded run (data/runs/<map file>.input)
// where it has one, and the next section's when the level hands over to it,
// from the frame the section is loaded in, as when it is played on its own.
// A scene without a recorded run gets a blind run to the right: "Dash" held
// and a jump every second. Either way "Submit" is pressed when a panel stops
// the game (a death's restart panel, a finished world's panel).
//
//   bench_level_run                      the richest shipped level: "World 04-3"
//                                        (the castle), else "Boss"
//   bench_level_run --scene "World 01" --scene Lifts [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/StepClock.h"
#include "engine/app/App.h"
#include "engine/app/EngineModule.h"
#include "engine/app/ScriptedInput.h"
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
#include "engine/ui/UiSystem.h"
#include "game/app/GameModule.h"
#include "game/app/GameStart.h"
#include "game/player/PlayerMovement.h"

namespace {

using namespace engine;

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60.0f;
// The richest shipped levels, richest first: the default is the first present.
const std::vector<std::string> kRichest = {"World 04-3", "Boss"};

// The recorded run of every scene that has one, read before timing.
std::map<std::string, ScriptedInput> RecordedRuns(GameData& data) {
  std::map<std::string, ScriptedInput> runs;
  for (const std::string& scene : data.scenes().SceneNames()) {
    const std::string map = data.scenes().FileOf(scene);
    if (map.empty()) continue;
    const std::string path =
        std::string(UNDERFOOT_DATA_DIR) + "/runs/" + std::filesystem::path(map).stem().string() + ".input";
    if (!std::filesystem::exists(path)) continue;
    std::string error;
    ScriptedInput script;
    if (script.LoadFile(path, error)) runs.emplace(scene, std::move(script));
    else std::fprintf(stderr, "%s\n", error.c_str());
  }
  return runs;
}

struct Level {
  std::unique_ptr<PreferenceStore> prefs = PreferenceStore::OpenInMemory();
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameData> data;
  std::map<std::string, ScriptedInput> runs;
  long long frame = 0;
  long long lastSubmit = -100;
  int loads = 0;      // scene loads, the first one included
  int recorded = 0;   // loads of a scene played by its recorded run
  // The recorded run being followed (nullptr: the blind run), the frame its
  // frame 0 falls on, and the first of its frames not applied yet.
  const ScriptedInput* run = nullptr;
  long long origin = 0;
  long long nextRunFrame = 0;

  bool Load(const std::string& scene) {
    Prefs::SetStore(prefs.get());
    InputSystem::Get().Reset();
    InputSystem::Get().LoadBindings(Assets::Path("input.json"), "");
    Time::Reset();
    rt = std::make_unique<Runtime>();
    InstallSystems(*rt, nullptr);
    PhysicsSettings::Load(Assets::Path("physics.json"));
    data = GameData::Setup(*rt, UNDERFOOT_DATA_DIR);
    if (!data) return false;
    runs = RecordedRuns(*data);
    rt->onPollInput = [this] {
      Script();
      InputSystem::Get().BeginFrame(rt->suspended());
    };
    rt->scenes().onLoaded.push_back([this](const std::string& name) { Loaded(name); });
    rt->onFrameEnd = [this] {
      Services::Tick(Time::unscaledDeltaTime);
      ++frame;
    };
    return game::EnterScene(*rt, scene);
  }

  void Loaded(const std::string& name) {
    ++loads;
    auto it = runs.find(name);
    if (it == runs.end()) {
      run = nullptr;
      return;
    }
    ++recorded;
    // Everything held for the last scene is let go, as in a fresh start.
    InputSystem::Get().Reset();
    InputSystem::Get().LoadBindings(Assets::Path("input.json"), "");
    run = &it->second;
    nextRunFrame = 0;
    // A scene starts its physics steps afresh, so the frame it is loaded in
    // plays as frame 0 of its run (the first load happens before frame 0).
    origin = frame;
  }

  void Script() {
    InputSystem& in = InputSystem::Get();
    if (run) {
      for (; nextRunFrame <= frame - origin; ++nextRunFrame)
        for (const InputCommand* c : run->CommandsAt(nextRunFrame)) Apply(*c);
    } else {
      in.SetAxis(InputSource::Keyboard, "Horizontal", 1);
      in.SetButton(InputSource::Keyboard, "Dash", true);
      in.SetButton(InputSource::Keyboard, "Jump", frame % 60 < 20);
    }
    const bool stopped = Time::timeScale == 0 && frame - lastSubmit > 30;
    if (stopped) lastSubmit = frame;
    in.SetButton(InputSource::Keyboard, "Submit", stopped);
  }

  void Apply(const InputCommand& c) { ApplyInputCommand(c, rt->scene(), nullptr); }

  ~Level() {
    rt.reset();
    Prefs::SetStore(nullptr);
  }
};

std::map<std::string, double> stepUs;  // per benchmark: µs a frame in b2World::Step

void RunLevel(benchmark::State& state, const std::string& scene) {
  float furthest = 0;
  int reloads = 0, recorded = 0;
  long long stepNs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<Level>();
    if (!level->Load(scene)) {
      state.ResumeTiming();
      state.SkipWithError(("cannot load " + scene).c_str());
      return;
    }
    state.ResumeTiming();
    const long long stepBefore = step_clock::nanoseconds;
    for (int f = 0; f < kFrames; ++f) {
      level->rt->Frame(kFrame);
      if (f % 60 == 0)
        if (auto* p = level->rt->scene().FindObjectOfType<game::PlayerMovement>())
          furthest = std::max(furthest, p->transform().position().x);
    }
    stepNs += step_clock::nanoseconds - stepBefore;
    frames += kFrames;
    state.PauseTiming();
    reloads = level->loads - 1;
    recorded = level->recorded;
    level.reset();
    state.ResumeTiming();
  }
  // How far the run got, how many times a scene was loaded after the first
  // (sections handed over, restarts), and how many loads followed a recorded run.
  state.counters["furthest_x"] = furthest;
  state.counters["reloads"] = reloads;
  state.counters["recorded"] = recorded;
  // Box2D's own b2World::Step, timed call by call in the same frames: the
  // frame's limit, what the frame would cost if the game's own work took nothing.
  state.counters["step_us"] = frames ? static_cast<double>(stepNs) / 1000.0 / static_cast<double>(frames) : 0.0;
  stepUs["BM_LevelRun/" + scene] = state.counters["step_us"];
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

// Takes every "--scene NAME" (or "--scene=NAME") out of the arguments.
std::vector<std::string> TakeScenes(int& argc, char** argv) {
  std::vector<std::string> scenes;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scene") == 0 && i + 1 < argc) {
      scenes.emplace_back(argv[++i]);
    } else if (std::strncmp(argv[i], "--scene=", 8) == 0) {
      scenes.emplace_back(argv[i] + 8);
    } else {
      argv[out++] = argv[i];
    }
  }
  argc = out;
  return scenes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> asked = TakeScenes(argc, argv);
  Log::SetConsoleEnabled(false);
  Assets::SetDataDir(UNDERFOOT_DATA_DIR);
  Configuration::Get().Load(UNDERFOOT_DATA_DIR, "");
  Configuration::Get().Set("ads.enabled", false);
  RegisterEngineComponents();
  game::RegisterGameComponents();
  Audio::SetBackend(std::make_unique<NullAudioBackend>());
  int status = 0;
  {
    Level probe;
    Prefs::SetStore(probe.prefs.get());
    Time::Reset();
    Runtime rt;
    auto data = GameData::Setup(rt, UNDERFOOT_DATA_DIR);
    auto has = [&](const std::string& scene) { return data && rt.scenes().source() && rt.scenes().source()->HasScene(scene); };
    if (asked.empty())
      for (const std::string& scene : kRichest)
        if (has(scene)) {
          asked.push_back(scene);
          break;
        }
    for (const std::string& scene : asked) {
      if (!has(scene)) {
        std::fprintf(stderr, "bench_level_run: no scene '%s' in the manifest\n", scene.c_str());
        status = 2;
        continue;
      }
      benchmark::RegisterBenchmark(("BM_LevelRun/" + scene).c_str(), [scene](benchmark::State& s) { RunLevel(s, scene); })
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2.0);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LevelReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (auto& [name, ms] : reporter.ms) {
    const double us = ms * 1000.0 / kFrames;
    const double step = stepUs.count(name) ? stepUs[name] : 0.0;
    std::printf("%s: %.2f us a frame, %.0f x real time; b2World::Step %.2f us a frame, the frame %.2f x it, the game's own part %.2f us\n",
                name.c_str(), us, (1e6 / 60.0) / us, step, step > 0 ? us / step : 0.0, us - step);
  }
  Audio::SetBackend(nullptr);
  return status;
}
