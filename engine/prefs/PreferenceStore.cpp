#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/prefs/StorageSync.h"

#include <SDL.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Why a file on disk could not be used. Only a file that is not a store (not
// SQLite, damaged, someone else's schema) is moved aside; a file we merely
// cannot open or write (permissions, locked by another run) is left alone.
enum class OpenFailure { None, Damaged, Unavailable };

struct OpenResult {
  sqlite3* db = nullptr;
  OpenFailure failure = OpenFailure::None;
  std::string reason;
};

const char* const kCreateTable = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value);";

// Opening may wait for another program's lock (once, at start-up); a write
// during play may not, so it gives up after a few milliseconds and is kept.
constexpr int kOpenBusyMs = 2000;
constexpr int kWriteBusyMs = 3;
// Kept writes are retried this often (and on every new write), and once more
// at exit, waiting this long for the lock.
constexpr auto kRetryEvery = std::chrono::milliseconds(100);
constexpr int kExitBusyMs = 3000;

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenResult Fail(sqlite3* db, OpenFailure failure, std::string reason) {
  if (db) sqlite3_close_v2(db);
  return {nullptr, failure, std::move(reason)};
}

OpenResult FailFromCode(sqlite3* db, int rc, const std::string& what) {
  std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return Fail(db, IsDamageCode(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable, msg);
}

// Runs a statement without parameters, handing each row to `row`.
template <class F>
int ForEachRow(sqlite3* db, const char* sql, F&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const unsigned char* text = sqlite3_column_text(stmt, col);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Checks that the open file is a sound SQLite database that either is empty or
// holds our `prefs` table, then sets it up for durable writes.
OpenResult PrepareFile(sqlite3* db) {
  sqlite3_busy_timeout(db, kOpenBusyMs);

  std::string check;
  int rc = ForEachRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = ColumnText(s, 0);
  });
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "integrity check");
  if (check != "ok") return Fail(db, OpenFailure::Damaged, "integrity check failed: " + check);

  bool hasPrefs = false;
  std::string otherTable;
  rc = ForEachRow(db, "SELECT name FROM sqlite_master WHERE type = 'table'", [&](sqlite3_stmt* s) {
    std::string name = ColumnText(s, 0);
    if (name == "prefs") hasPrefs = true;
    else if (otherTable.empty() && name.rfind("sqlite_", 0) != 0) otherTable = name;
  });
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "reading the schema");

  if (hasPrefs) {
    bool keyIsPrimary = false, hasType = false, hasValue = false;
    rc = ForEachRow(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
      std::string column = ColumnText(s, 1);
      if (column == "key") keyIsPrimary = sqlite3_column_int(s, 5) == 1;
      if (column == "type") hasType = true;
      if (column == "value") hasValue = true;
    });
    if (rc != SQLITE_OK) return FailFromCode(db, rc, "reading the schema");
    if (!keyIsPrimary || !hasType || !hasValue)
      return Fail(db, OpenFailure::Damaged,
                  "table 'prefs' does not have the columns key (primary key), type, value");
  } else if (!otherTable.empty()) {
    return Fail(db, OpenFailure::Damaged, "not a preference store (it holds table '" + otherTable + "')");
  }

  if (sqlite3_db_readonly(db, "main") == 1)
    return Fail(db, OpenFailure::Unavailable, "the file is read-only");

  // WAL with full sync: each autocommit write is one append and one fsync of the
  // log, durable on return and cheaper than a rollback journal's several syncs.
  char* err = nullptr;
  rc = sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + kCreateTable).c_str(),
                    nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return Fail(db, IsDamageCode(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable,
                "setting up the store: " + msg);
  }
  return {db, OpenFailure::None, {}};
}

OpenResult OpenFile(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "opening");
  return PrepareFile(db);
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the damaged file (and any journal files that belong to it, which
// would otherwise be replayed into the fresh store) to a name not yet taken.
// Returns the new name, or an empty string with `error` set.
constexpr const char* kHeldSuffix = ".held";

std::string MoveAside(const std::string& path, std::string& error) {
  std::string base = path + ".damaged-" + TimeStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);

  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code sideEc;
    const std::string held = path + suffix + kHeldSuffix;
    if (fs::exists(held, sideEc)) {
      fs::rename(held, target + suffix, sideEc);
      fs::remove(path + suffix, sideEc);
    } else if (fs::exists(path + suffix, sideEc)) {
      fs::rename(path + suffix, target + suffix, sideEc);
    }
  }
  return target;
}

// SQLite deletes a stale journal or log when it opens (or closes) a file it
// cannot use, which would lose the last writes of a damaged store before it can
// be moved aside. A second name for each journal file, made before the first
// open, keeps them; it is dropped again when the store opens fine.
void HoldJournals(const std::string& path) {
  for (const char* suffix : {"-wal", "-journal"}) {
    std::error_code ec;
    const std::string file = path + suffix, held = file + kHeldSuffix;
    if (!fs::exists(file, ec)) continue;
    fs::remove(held, ec);
    fs::create_hard_link(file, held, ec);
    if (ec) fs::copy_file(file, held, fs::copy_options::overwrite_existing, ec);
  }
}

void ReleaseJournals(const std::string& path) {
  for (const char* suffix : {"-wal", "-journal"}) {
    std::error_code ec;
    fs::remove(path + suffix + kHeldSuffix, ec);
  }
}

// The double that prints as the float's shortest form (0.35, not 0.3499999940395355).
double ShortestForm(float f) {
  std::string text = fmt::format("{}", f);
  double shortest = f;
  DoubleFromChars(text.data(), text.data() + text.size(), shortest);
  return shortest;
}

// Resets a statement when leaving the scope, so it never holds a read lock.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
};

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::Open(const std::string& path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    Log::Errorf("Preference store {}: cannot create folder {} ({}); preferences will not be kept after this run",
                path, parent.string(), ec.message());
    return OpenInMemory();
  }

  HoldJournals(path);
  OpenResult result = OpenFile(path);
  if (result.failure != OpenFailure::Damaged) ReleaseJournals(path);
  if (result.failure == OpenFailure::Damaged) {
    std::string moveError;
    std::string movedTo = MoveAside(path, moveError);
    if (movedTo.empty()) {
      Log::Errorf("Preference store {} is not usable ({}) and could not be moved aside ({}); "
                  "preferences will not be kept after this run",
                  path, result.reason, moveError);
      return OpenInMemory();
    }
    Log::Warningf("Preference store {} is not usable ({}); moved it to {} and started a fresh store",
                  path, result.reason, movedTo);
    result = OpenFile(path);
  }
  if (result.failure != OpenFailure::None) {
    Log::Errorf("Preference store {} cannot be used ({}); preferences will not be kept after this run",
                path, result.reason);
    return OpenInMemory();
  }

  sqlite3_busy_timeout(result.db, kWriteBusyMs);
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(result.db, path));
  if (!store->Prepare()) {
    Log::Errorf("Preference store {} cannot be used ({}); preferences will not be kept after this run",
                path, sqlite3_errmsg(result.db));
    return OpenInMemory();
  }
  return store;
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Only out of memory gets here; a store without a database answers defaults.
    Log::Errorf("In-memory preference store failed: {}", sqlite3_errstr(rc));
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, ""));
  if (db) store->Prepare();
  return store;
}

std::string PreferenceStore::DefaultPath() {
  char* base = SDL_GetPrefPath("underfoot", "underfoot");
  if (!base) {
    Log::Warningf("No preference folder on this system ({}); using prefs.sqlite3 in the working folder",
                  SDL_GetError());
    return "prefs.sqlite3";
  }
  std::string path = std::string(base) + "prefs.sqlite3";
  SDL_free(base);
  return path;
}

PreferenceStore::PreferenceStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

PreferenceStore::~PreferenceStore() {
  if (!pending_.empty() && db_) {
    // Last chance for the kept writes: wait a little longer for the lock.
    sqlite3_busy_timeout(db_, kExitBusyMs);
    if (!FlushPending()) {
      std::string keys;
      for (auto& w : pending_) keys += (keys.empty() ? "" : ", ") + (w.key.empty() ? "(all keys)" : w.key);
      Log::Errorf("Preference store {} stayed locked; these changes could not be written: {}", path_, keys);
    }
  }
  for (sqlite3_stmt* s : {select_, upsert_, delete_, deleteAll_, dump_}) sqlite3_finalize(s);
  if (db_) sqlite3_close_v2(db_);
}

bool PreferenceStore::Prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prep("SELECT type, value FROM prefs WHERE key = ?1", &select_) &&
         prep("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &upsert_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &delete_) && prep("DELETE FROM prefs", &deleteAll_) &&
         prep("SELECT key, type, value FROM prefs ORDER BY key", &dump_);
}

bool PreferenceStore::SelectRow(const std::string& key) const {
  if (!select_) return false;
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Errorf("Preference store: reading '{}' failed: {}", key, sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

sqlite3_stmt* PreferenceStore::Find(const std::string& key, ValueType type) const {
  if (!SelectRow(key) || sqlite3_column_int(select_, 0) != static_cast<int>(type)) return nullptr;
  int storage = sqlite3_column_type(select_, 1);
  switch (type) {
    case ValueType::Int: return storage == SQLITE_INTEGER ? select_ : nullptr;
    case ValueType::Float: return storage == SQLITE_FLOAT || storage == SQLITE_INTEGER ? select_ : nullptr;
    case ValueType::String: return storage == SQLITE_TEXT ? select_ : nullptr;
  }
  return nullptr;
}

const PreferenceStore::Pending* PreferenceStore::PendingFor(const std::string& key) const {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->op == Pending::Op::DeleteAll || it->key == key) return &*it;
  return nullptr;
}

bool PreferenceStore::HasKey(const std::string& key) const {
  if (const Pending* w = PendingFor(key)) return w->op == Pending::Op::Set;
  ResetOnExit reset{select_};
  return SelectRow(key);
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
  if (const Pending* w = PendingFor(key))
    return w->op == Pending::Op::Set && w->type == ValueType::Int ? w->i : def;
  ResetOnExit reset{select_};
  sqlite3_stmt* row = Find(key, ValueType::Int);
  if (!row) return def;
  sqlite3_int64 v = sqlite3_column_int64(row, 1);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
  return static_cast<int>(v);
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
  if (const Pending* w = PendingFor(key))
    return w->op == Pending::Op::Set && w->type == ValueType::Float ? w->f : def;
  ResetOnExit reset{select_};
  sqlite3_stmt* row = Find(key, ValueType::Float);
  return row ? static_cast<float>(sqlite3_column_double(row, 1)) : def;
}

std::string PreferenceStore::GetString(const std::string& key, std::string def) const {
  if (const Pending* w = PendingFor(key))
    return w->op == Pending::Op::Set && w->type == ValueType::String ? w->s : def;
  ResetOnExit reset{select_};
  sqlite3_stmt* row = Find(key, ValueType::String);
  if (!row) return def;
  const void* text = sqlite3_column_text(row, 1);
  int size = sqlite3_column_bytes(row, 1);
  return std::string(static_cast<const char*>(text), static_cast<size_t>(size));
}

int PreferenceStore::Apply(const Pending& w) {
  sqlite3_stmt* stmt = w.op == Pending::Op::Set      ? upsert_
                       : w.op == Pending::Op::Delete ? delete_
                                                     : deleteAll_;
  if (!stmt) return SQLITE_MISUSE;
  ResetOnExit reset{stmt};
  if (w.op != Pending::Op::DeleteAll)
    sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
  if (w.op == Pending::Op::Set) {
    sqlite3_bind_int(stmt, 2, static_cast<int>(w.type));
    switch (w.type) {
      case ValueType::Int: sqlite3_bind_int(stmt, 3, w.i); break;
      case ValueType::Float: sqlite3_bind_double(stmt, 3, w.f); break;
      case ValueType::String:
        sqlite3_bind_text(stmt, 3, w.s.data(), static_cast<int>(w.s.size()), SQLITE_TRANSIENT);
        break;
    }
  }
  return sqlite3_step(stmt);
}

void PreferenceStore::Keep(Pending w) {
  if (w.op == Pending::Op::DeleteAll) pending_.clear();
  else std::erase_if(pending_, [&](const Pending& p) { return p.op != Pending::Op::DeleteAll && p.key == w.key; });
  pending_.push_back(std::move(w));
}

void PreferenceStore::Submit(Pending w) {
  if (!db_) return;
  if (!pending_.empty()) {
    // Later writes queue behind the kept ones, so they reach the file in order.
    Keep(std::move(w));
    RetryPending();
    return;
  }
  int rc = Apply(w);
  if (rc == SQLITE_DONE) {
    StorageSync::Written();
    return;
  }
  if (IsBusy(rc)) {
    Log::Warningf("Preference store {} is locked by another program; changes are kept and written when it is free",
                  path_);
    Keep(std::move(w));
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    return;
  }
  Log::Errorf("Preference store {}: writing '{}' failed: {}", path_.empty() ? ":memory:" : path_,
              w.key.empty() ? "(all keys)" : w.key, sqlite3_errmsg(db_));
}

void PreferenceStore::RetryPending() {
  if (pending_.empty() || std::chrono::steady_clock::now() < nextRetry_) return;
  if (!FlushPending()) nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
}

bool PreferenceStore::FlushPending() {
  if (pending_.empty()) return true;
  if (!db_) return false;
  // One transaction: the kept writes land together, in order, or not at all.
  if (IsBusy(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))) return false;
  for (const Pending& w : pending_) {
    int rc = Apply(w);
    if (IsBusy(rc)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (rc != SQLITE_DONE)
      Log::Errorf("Preference store {}: writing '{}' failed: {}", path_, w.key.empty() ? "(all keys)" : w.key,
                  sqlite3_errmsg(db_));
  }
  int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  Log::Infof("Preference store {} is free again; {} kept change(s) written", path_, pending_.size());
  pending_.clear();
  StorageSync::Written();
  return true;
}

void PreferenceStore::Write(const std::string& key, ValueType type, const void* value) {
  Pending w;
  w.key = key;
  w.type = type;
  switch (type) {
    case ValueType::Int: w.i = *static_cast<const int*>(value); break;
    case ValueType::Float: w.f = *static_cast<const float*>(value); break;
    case ValueType::String: w.s = *static_cast<const std::string*>(value); break;
  }
  Submit(std::move(w));
}

void PreferenceStore::SetInt(const std::string& key, int value) { Write(key, ValueType::Int, &value); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Write(key, ValueType::Float, &value); }
void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Write(key, ValueType::String, &value);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  Pending w;
  w.op = Pending::Op::Delete;
  w.key = key;
  Submit(std::move(w));
}

void PreferenceStore::DeleteAll() {
  Pending w;
  w.op = Pending::Op::DeleteAll;
  Submit(std::move(w));
}

nlohmann::json PreferenceStore::Dump() const {
  nlohmann::json out = nlohmann::json::object();
  if (!dump_) return out;
  ResetOnExit reset{dump_};
  int rc;
  while ((rc = sqlite3_step(dump_)) == SQLITE_ROW) {
    std::string key = ColumnText(dump_, 0);
    int storage = sqlite3_column_type(dump_, 2);
    switch (static_cast<ValueType>(sqlite3_column_int(dump_, 1))) {
      case ValueType::Int:
        if (storage == SQLITE_INTEGER) out[key] = sqlite3_column_int(dump_, 2);
        break;
      case ValueType::Float:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) {
          out[key] = ShortestForm(static_cast<float>(sqlite3_column_double(dump_, 2)));
        }
        break;
      case ValueType::String:
        if (storage == SQLITE_TEXT) out[key] = ColumnText(dump_, 2);
        break;
    }
  }
  if (rc != SQLITE_DONE) Log::Errorf("Preference store: listing keys failed: {}", sqlite3_errmsg(db_));
  // Kept writes are part of the store's contents too.
  for (const Pending& w : pending_) {
    if (w.op == Pending::Op::DeleteAll) out = nlohmann::json::object();
    else if (w.op == Pending::Op::Delete) out.erase(w.key);
    else if (w.type == ValueType::Int) out[w.key] = w.i;
    else if (w.type == ValueType::Float) out[w.key] = ShortestForm(w.f);
    else out[w.key] = w.s;
  }
  return out;
}

}  // namespace engine
