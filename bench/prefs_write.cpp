// Cost of one durable preference write (the game writes a key whenever a
// record changes, sometimes during play). Target: median under 2 ms.
#include "engine/prefs/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

#include "engine/core/Log.h"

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

// A write while another program holds the store's write lock (a second copy of
// the game): it must not hold up the frame. Target: under 5 ms, the first
// write of a lock included (later ones are only kept in memory).
void BM_SetIntWhileLocked(benchmark::State& state) {
  fs::path path = TempStorePath();
  {
    auto store = engine::PreferenceStore::Open(path.string());
    sqlite3* other = nullptr;
    if (store->IsInMemory() || sqlite3_open(path.c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError("could not lock a file store");
      sqlite3_close(other);
      return;
    }
    engine::Log::SetConsoleEnabled(false);  // one warning per lock, and this takes many locks
    int lives = 0;
    for (auto _ : state) store->SetInt("World01Lives", lives++);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  std::error_code ec;
  fs::remove_all(path.parent_path(), ec);
}
BENCHMARK(BM_SetIntWhileLocked)->Unit(benchmark::kMicrosecond)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true);

// The dearest write of a lock, its first: it waits for the lock before the
// write is kept. Each iteration takes the lock anew and times that one write.
void BM_FirstWriteOfALock(benchmark::State& state) {
  fs::path path = TempStorePath();
  {
    auto store = engine::PreferenceStore::Open(path.string());
    sqlite3* other = nullptr;
    if (store->IsInMemory() || sqlite3_open(path.c_str(), &other) != SQLITE_OK) {
      state.SkipWithError("could not open a file store");
      sqlite3_close(other);
      return;
    }
    engine::Log::SetConsoleEnabled(false);  // one warning per lock, and this takes many locks
    int lives = 0;
    for (auto _ : state) {
      sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      auto start = std::chrono::steady_clock::now();
      store->SetInt("World01Lives", lives++);
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      store->FlushPending();
    }
    sqlite3_close(other);
  }
  std::error_code ec;
  fs::remove_all(path.parent_path(), ec);
}
BENCHMARK(BM_FirstWriteOfALock)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
