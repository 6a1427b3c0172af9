// How cost grows with the number of objects, 10 to 10,000, with every system of
// the headless game (physics, animation, audio, the visibility tracker):
//
// - BM_Load/<kind>/N: building N objects from a shipped template ("Coin" or
//   "Ghost") into a running level as a scene load does (Awake deferred to the
//   end), then clearing them as the next load does; the one frame between
//   them (their Start and a physics step, where Box2D's own cost grows faster
//   than linearly as thousands of bodies land at once) is not timed. Load and
//   teardown should be linear: 10,000 cost about ten times 1,000.
// - BM_Frame/N: one 60 Hz frame with N walkers ("Ghost" and "ParachuteGhost",
//   walking) on a ground that grows with them (the same density at every N).
//   The counters give µs per walker for the whole frame and for the game's own
//   part, the frame minus the time spent in Box2D's `b2World::Step` (timed call
//   by call in the same run).
// - BM_Spawn/N: N coins spawned while a level of 1,000 walkers runs, a tenth
//   of them a frame, then destroyed a tenth a frame (the spawns and removals
//   timed, not the frames between them); per object it should cost no more
//   than BM_Load/Coin/N, which builds and clears them in one go.
//
//   bench_scaling [--benchmark_filter=Frame] [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/StepClock.h"
#include "engine/app/EngineModule.h"
#include "engine/app/Systems.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/GameData.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/app/GameModule.h"
#include "game/enemies/ObjectMovement.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWallEvery = 16;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  Log::SetConsoleEnabled(false);
  RegisterEngineComponents();
  game::RegisterGameComponents();
  Audio::SetBackend(std::make_unique<NullAudioBackend>());
  InputSystem::Get().Reset();
}

// A ground `width` units wide with a wall every 16 units, every system of the
// headless game installed, the shipped templates loaded.
struct Level {
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameData> data;
  float width;

  explicit Level(float w) : width(w) {
    Time::Reset();
    rt = std::make_unique<Runtime>();
    InstallSystems(*rt, nullptr);
    PhysicsSettings::Load(std::string(UNDERFOOT_DATA_DIR) + "/physics.json");
    data = GameData::Setup(*rt, UNDERFOOT_DATA_DIR);
    Ground();
    rt->Frame(kFrame);
  }
  // The ground and walls (again after a clear).
  void Ground() {
    Scene& s = rt->scene();
    auto solid = [&](const char* name, float x, float y, float sw, float sh) {
      Entity& e = s.CreateEntity(name);
      e.SetTag("Platform");
      e.SetLayer(LayerMask::NameToLayer("Ground"));
      e.transform().SetPosition({x, y, 0});
      e.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Static);
      e.AddComponent<BoxCollider2D>().size = {sw, sh};
    };
    solid("Ground", width / 2, -1, width, 2);
    for (int x = 0; x <= static_cast<int>(width); x += kWallEvery) solid("Wall", static_cast<float>(x), 1.5f, 1, 3);
    solid("Wall", width, 1.5f, 1, 3);
  }
  float X(int i, int n) const { return 1.5f + static_cast<float>(i) * (width - 3.0f) / static_cast<float>(n); }
  // N objects of a template along the level; Awake waits for the last, as in a scene load.
  std::vector<Entity*> Build(const char* kind, int n, bool walk) {
    std::vector<Entity*> made;
    made.reserve(static_cast<size_t>(n));
    Scene::DeferAwake guard(rt->scene());
    for (int i = 0; i < n; ++i) {
      const char* name = kind[0] == 'G' && i % 2 ? "ParachuteGhost" : kind;
      Entity* e = rt->scene().InstantiateTemplate(name, {X(i, n), kind[0] == 'C' ? 2.0f : 0.0f, 0});
      if (e && walk)
        if (auto* m = e->GetComponent<game::ObjectMovement>()) m->canMove = true;
      made.push_back(e);
    }
    return made;
  }
};

float WidthFor(int walkers) { return std::max(40.0f, walkers * 0.8f); }  // the density of bench_walkers_frame

void BM_Load(benchmark::State& state, const char* kind) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  using Clock = std::chrono::steady_clock;
  double buildS = 0, clearS = 0;
  // One level for every iteration: each clear takes the ground too, so it is laid again.
  auto level = std::make_unique<Level>(WidthFor(n));
  bool first = true;
  for (auto _ : state) {
    if (!first) {
      state.PauseTiming();
      level->Ground();
      level->rt->Frame(kFrame);
      state.ResumeTiming();
    }
    first = false;
    auto start = Clock::now();
    level->Build(kind, n, false);
    buildS += std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    level->rt->Frame(kFrame);  // started and stepped once, so the teardown has pairs to end
    state.ResumeTiming();
    start = Clock::now();
    level->rt->scene().ClearForLoad();
    clearS += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["load_ms"] = buildS * 1000 / iterations;
  state.counters["teardown_ms"] = clearS * 1000 / iterations;
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void BM_Frame(benchmark::State& state) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  const int frames = std::max(30, 30000 / n);
  auto level = std::make_unique<Level>(WidthFor(n));
  level->Build("Ghost", n, true);
  for (int i = 0; i < 10; ++i) level->rt->Frame(kFrame);  // started and settled
  long long frameNs = 0, stepNs = 0, count = 0;
  for (auto _ : state) {
    step_clock::Reset();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) level->rt->Frame(kFrame);
    frameNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    stepNs += step_clock::nanoseconds;
    count += frames;
  }
  const double perFrame = static_cast<double>(frameNs) / static_cast<double>(count) / 1000.0;
  const double stepPerFrame = static_cast<double>(stepNs) / static_cast<double>(count) / 1000.0;
  state.counters["frame_us"] = perFrame;
  state.counters["step_us"] = stepPerFrame;
  state.counters["us_per_walker"] = perFrame / n;
  state.counters["ours_per_walker"] = (perFrame - stepPerFrame) / n;
  state.counters["step_per_walker"] = stepPerFrame / n;
}

void BM_Spawn(benchmark::State& state) {
  Setup();
  const int n = static_cast<int>(state.range(0));
  const int perFrame = std::max(1, n / 10);
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto level = std::make_unique<Level>(WidthFor(1000));
    level->Build("Ghost", 1000, true);
    for (int i = 0; i < 10; ++i) level->rt->Frame(kFrame);
    // Timed: the spawns, and the removals as the end of a frame does them;
    // not the frames of the running level between them (as in BM_Load).
    Clock::duration spent{};
    std::vector<EntityRef> coins;
    coins.reserve(static_cast<size_t>(n));
    for (int made = 0; made < n;) {
      const auto start = Clock::now();
      for (int k = 0; k < perFrame && made < n; ++k, ++made)
        coins.emplace_back(level->rt->scene().InstantiateTemplate("Coin", {level->X(made, n), 2.0f, 0}));
      spent += Clock::now() - start;
      level->rt->Frame(kFrame);
    }
    for (size_t gone = 0; gone < coins.size();) {
      const auto start = Clock::now();
      for (int k = 0; k < perFrame && gone < coins.size(); ++k, ++gone) level->rt->scene().Destroy(coins[gone].get());
      level->rt->scene().ProcessDestroys();
      spent += Clock::now() - start;
      level->rt->Frame(kFrame);
    }
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  state.counters["us_per_object"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10, 100, 1000, 3000, 10000}) b->Arg(n);
}

BENCHMARK_CAPTURE(BM_Load, Coin, "Coin")->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, Ghost, "Ghost")->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Apply(Sizes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Spawn)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
