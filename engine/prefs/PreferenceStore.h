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
// logged per lock. When the file is free, writes are synchronous and durable.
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
  void Write(const std::string& key, ValueType type, const void* value);
  // Runs one write; SQLITE_DONE, SQLITE_BUSY or another code.
  int Apply(const Pending& w);
  // Makes the write now, or keeps it when the file is locked.
  void Submit(Pending w);
  void Keep(Pending w);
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
};

}  // namespace engine
