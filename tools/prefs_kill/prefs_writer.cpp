// Helper of prefs_kill_test.py: writes preference records through the game's
// store as fast as it can, acknowledging each finished round on stdout, so the
// test can kill it at random moments and then check what survived.
//
//   prefs_writer write PATH        rounds from the stored "round" on, forever
//   prefs_writer check PATH ACKED  exit 0 when the store is intact and holds
//                                  every round up to ACKED; prints what is wrong
//
// Round r writes "round" = r, then "slot<r % 50>" = "value <r>", then "half" = r / 2.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

constexpr int kSlots = 50;

std::string Slot(long r) { return "slot" + std::to_string(r % kSlots); }
std::string Value(long r) { return "value " + std::to_string(r); }

int Write(const std::string& path) {
  auto store = engine::PreferenceStore::Open(path);
  if (store->IsInMemory()) return 2;
  // The stored round may have been cut short by the last kill: write it again.
  for (long r = std::max(1, store->GetInt("round", 0));; ++r) {
    store->SetInt("round", static_cast<int>(r));
    store->SetString(Slot(r), Value(r));
    store->SetFloat("half", static_cast<float>(r) / 2);
    std::string ack = std::to_string(r) + "\n";
    if (::write(1, ack.data(), ack.size()) < 0) return 3;
  }
}

int Check(const std::string& path, long acked) {
  // Killed before it created the file: nothing was acknowledged, nothing lost.
  if (acked == 0 && ::access(path.c_str(), F_OK) != 0) {
    std::printf("ok: round 0 (no file yet)\n");
    return 0;
  }
  // The file's own integrity first, before the store could move it aside.
  sqlite3* db = nullptr;
  std::string integrity = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  if (integrity != "ok") {
    std::printf("corrupted: integrity check says %s\n", integrity.c_str());
    return 1;
  }
  engine::LogCapture log;
  auto store = engine::PreferenceStore::Open(path);
  if (store->IsInMemory() || log.Count(engine::LogLevel::Warning) > 0) {
    std::printf("corrupted: the store could not be used as it is\n");
    return 1;
  }
  long round = store->GetInt("round", 0);
  // The round being written when the kill came may be half done, never less than acknowledged.
  if (round < acked || round > acked + 1) {
    std::printf("lost: round %ld stored, %ld acknowledged (round %ld)\n", round, acked, round);
    return 1;
  }
  for (long r = std::max(1L, round - kSlots + 1); r <= round; ++r) {
    std::string v = store->GetString(Slot(r), "");
    bool ok = v == Value(r) || (r == round && (v == Value(r - kSlots) || (r <= kSlots && v.empty())));
    if (!ok) {
      std::printf("lost: %s holds '%s', round %ld wrote '%s' (round %ld)\n", Slot(r).c_str(), v.c_str(), r,
                  Value(r).c_str(), round);
      return 1;
    }
  }
  float half = store->GetFloat("half", -1);
  // A first round cut short before its last write leaves no "half" at all.
  const bool firstRoundCut = round == 1 && acked == 0 && half == -1;
  if (round > 0 && !firstRoundCut && half != static_cast<float>(round) / 2 &&
      half != static_cast<float>(round - 1) / 2) {
    std::printf("lost: half = %g after round %ld (round %ld)\n", half, round, round);
    return 1;
  }
  std::printf("ok: round %ld\n", round);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write" && argc == 3) return Write(argv[2]);
  if (mode == "check" && argc == 4) return Check(argv[2], std::atol(argv[3]));
  std::fprintf(stderr, "usage: prefs_writer write PATH | prefs_writer check PATH ACKED\n");
  return 2;
}
