#pragma once
// The persistent key-value preference store: typed values (32-bit integer,
// float, string) in one SQLite table. Every Set/Delete is committed and synced
// to disk before it returns, so the game never needs to "save" at exit.
//
// Opening never fails: a file that is not a usable store is moved aside (kept
// as "<path>.damaged-<YYYYMMDD-HHMMSS>") and a fresh store is created; if the
// file cannot be used at all, an in-memory store keeps the game running.
//
// While another program (a second copy of the game, say) holds the file's
// write lock, a write never waits more than a few milliseconds: it is kept in
// memory (the latest value per key, in the order of the writes), reads see it
// at once, and the kept writes are retried in order until the lock is free
// (RetryPending, called every frame, and every later write). One warning is
// logged per lock. A write kept this way is also appended to a journal file
// beside the store ("<path>.kept") and flushed to disk before the call
// returns, so a kill loses nothing: the journal is replayed into the store once
// the lock is free, or at the next start. When the file is free, writes are
// synchronous and durable.
//
// A write the file cannot take (disk full, read-only file, I/O error) is kept
// and retried the same way; the player is told once (TakeNotice). A store that
// cannot be written at start is not damaged: it is opened read-only, so the
// progress in it still shows, and reopened for writing when that works again.
//
// Single-threaded: use it from the main thread only.
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
 public:
  /// Stored in the `type` column; a read asking for another type gets its default.
  enum class ValueType : int { Int = 1, Float = 2, String = 3 };

  /// Opens (or creates) the store at `path`, creating missing parent folders.
  /// Damaged or foreign files are moved aside with a warning; when nothing on
  /// disk can be used, an in-memory store is returned and an error logged.
  static std::unique_ptr<PreferenceStore> Open(const std::string& path);
  /// A store that lives only as long as the object (tests, fallback).
  static std::unique_ptr<PreferenceStore> OpenInMemory();
  /// "<SDL pref path for underfoot>/prefs.sqlite3"; "prefs.sqlite3" in the
  /// working folder when the platform has no preference folder.
  static std::string DefaultPath();

  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(const std::string& key) const;
  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0.0f) const;
  std::string GetString(const std::string& key, std::string def = "") const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Every key with its value, sorted by key: integers as JSON integers,
  /// floats as JSON floats (shortest form that reads back as the same float),
  /// strings as strings.
  nlohmann::json Dump() const;

  /// Writes kept while the file was locked, once a short while has passed
  /// since the last try (cheap to call every frame).
  void RetryPending();
  /// Tries the kept writes now; true when none are left.
  bool FlushPending();
  /// How many keys have a write that is kept in memory.
  size_t PendingCount() const { return pending_.size(); }

  /// A message for the player, once per run, the first time progress cannot be
  /// saved (disk full, read-only file); empty otherwise.
  std::string TakeNotice();
  /// Why writes cannot reach the file now; empty while they can.
  const std::string& SaveProblem() const { return saveProblem_; }
  /// The journal of kept writes beside the store ("<path>.kept").
  std::string JournalPath() const { return path_.empty() ? std::string() : path_ + ".kept"; }

  /// The file behind the store; empty for an in-memory store.
  const std::string& Path() const { return path_; }
  bool IsInMemory() const { return path_.empty(); }

 private:
  // A write that could not be made yet.
  struct Pending {
    enum class Op { Set, Delete, DeleteAll } op = Op::Set;
    std::string key;
    ValueType type = ValueType::Int;
    int i = 0;
    float f = 0;
    std::string s;
  };

  PreferenceStore(sqlite3* db, std::string path);
  bool Prepare();
  void FinalizeStatements();
  // Kept writes of an earlier run (or of a kill) from the journal, written now
  // when the file takes them.
  void ReplayJournal();
  // Appends the write to the journal and syncs it; false (logged once) when it cannot.
  bool Journal(const Pending& w);
  // A read-only store tries to open its file for writing again.
  bool TryReopen();
  // Notes that writes cannot reach the file, and why (one error, one notice).
  void CannotSave(int rc);
  void Write(const std::string& key, ValueType type, const void* value);
  // Runs one write; SQLITE_DONE, SQLITE_BUSY or another code.
  int Apply(const Pending& w);
  // Makes the write now, or keeps it when the file is locked.
  void Submit(Pending w);
  // Keeps the write in memory and in the journal.
  void Keep(Pending w, bool journal = true);
  // The kept write that decides what a read of `key` sees, or nullptr.
  const Pending* PendingFor(const std::string& key) const;
  // Steps the select statement on the key; true when the key has a row.
  bool SelectRow(const std::string& key) const;
  // Returns the statement positioned on the key's row when it holds `type`.
  sqlite3_stmt* Find(const std::string& key, ValueType type) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* dump_ = nullptr;

  std::vector<Pending> pending_;
  std::chrono::steady_clock::time_point nextRetry_{};
  bool readOnly_ = false;       // opened read-only: writing failed at start
  bool journalFailed_ = false;  // the journal could not be written (logged once)
  std::string saveProblem_;
  std::string notice_;
  bool noticeGiven_ = false;
};

}  // namespace engine
