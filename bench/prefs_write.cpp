// Cost of one durable preference write (the game writes a key whenever a
// record changes, sometimes during play). Target: median under 2 ms.
#include "engine/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

fs::path TempStorePath() {
  std::random_device rd;
  return fs::temp_directory_path() / ("underfoot-bench-" + std::to_string(rd())) / "prefs.sqlite3";
}

void BM_DurableSetInt(benchmark::State& state) {
  fs::path path = TempStorePath();
  {
    auto store = engine::PreferenceStore::Open(path.string());
    if (store->IsInMemory()) {
      state.SkipWithError("could not open a file store");
      return;
    }
    // A store of realistic size: a few worlds' records.
    for (int w = 1; w <= 8; ++w) {
      std::string world = "World0" + std::to_string(w);
      store->SetInt(world + "Lives", 3);
      store->SetString(world + "SpawnScene", world);
      store->SetInt(world + "HighestLives", 2);
    }
    int lives = 0;
    for (auto _ : state) store->SetInt("World01Lives", lives++);
  }
  std::error_code ec;
  fs::remove_all(path.parent_path(), ec);
}
BENCHMARK(BM_DurableSetInt)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
