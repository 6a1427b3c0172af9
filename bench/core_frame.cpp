// One frame of 1,000 entities whose behaviours have empty Update and
// FixedUpdate, and resuming 1,000 waiting timed sequences.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Empty : Behaviour {
  void Update() override {}
  void FixedUpdate() override {}
};

struct Waiter : Behaviour {
  Co Loop() {
    for (;;) co_await NextFrame{};
  }
};

void BM_FrameWith1000Entities(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < 1000; ++i) rt.scene().CreateEntity("E").AddComponent<Empty>();
  rt.Frame(0.02f);
  for (auto _ : state) {
    rt.Frame(0.02f);  // one physics step and one Update per behaviour
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Entities)->Unit(benchmark::kMicrosecond);

void BM_Resume1000Sequences(benchmark::State& state) {
  Runtime rt;
  auto& e = rt.scene().CreateEntity("W");
  auto& w = e.AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) w.StartCoroutine(w.Loop());
  for (auto _ : state) {
    ++Time::frameCount;
    rt.scene().ResumeSequences();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Sequences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
