#include "engine/prefs/PreferenceStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/prefs/StorageSync.h"

#include <SDL.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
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
  int code = SQLITE_ERROR;  // the SQLite result that made it fail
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

// Extended result codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff gives 5, which is SQLITE_BUSY.
bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The file cannot take writes now, but may later (space freed, permissions
// given back): such writes are kept like lock-blocked ones.
bool IsCannotSave(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY ||
         primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// What the player is told, in a few words.
std::string CannotSaveReason(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL: return "the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM: return "the save file is read-only";
    default: return std::string("the save file cannot be written (") + sqlite3_errstr(rc) + ")";
  }
}

// These codes make Open move the file aside and start afresh, so adding one here makes more files
// be replaced. Any other code leaves the file where it is.
bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenResult Fail(sqlite3* db, OpenFailure failure, std::string reason, int code = SQLITE_ERROR) {
  if (db) sqlite3_close_v2(db);
  return {nullptr, failure, std::move(reason), code};
}

OpenResult FailFromCode(sqlite3* db, int rc, const std::string& what) {
  std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return Fail(db, IsDamageCode(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable, msg, rc);
}

// Runs a statement without parameters, handing each row to `row`.
template <class F>
int ForEachRow(sqlite3* db, const char* sql, F&& row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  // A failed prepare leaves stmt null, so there is nothing to finalize on this path.
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  // SQLITE_DONE becomes SQLITE_OK, so callers test one success code. After an error, the rows read
  // before it have already been handed out.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  const unsigned char* text = sqlite3_column_text(stmt, col);
  return text ? reinterpret_cast<const char*>(text) : std::string();
}

// Checks that the open file is a sound SQLite database that either is empty or
// holds our `prefs` table.
OpenResult CheckFile(sqlite3* db, int busyMs) {
  sqlite3_busy_timeout(db, busyMs);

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
  return {db, OpenFailure::None, {}};
}

// CheckFile, then sets the file up for durable writes.
OpenResult PrepareFile(sqlite3* db, int busyMs) {
  OpenResult checked = CheckFile(db, busyMs);
  if (checked.failure != OpenFailure::None) return checked;

  if (sqlite3_db_readonly(db, "main") == 1)
    return Fail(db, OpenFailure::Unavailable, "the file is read-only", SQLITE_READONLY);

  // WAL with full sync: each autocommit write is one append and one fsync of the
  // log, durable on return and cheaper than a rollback journal's several syncs.
  char* err = nullptr;
  int rc = sqlite3_exec(db, (std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;") + kCreateTable).c_str(),
                    nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return Fail(db, IsDamageCode(rc) ? OpenFailure::Damaged : OpenFailure::Unavailable,
                "setting up the store: " + msg, rc);
  }
  return {db, OpenFailure::None, {}};
}

OpenResult OpenFile(const std::string& path, int busyMs = kOpenBusyMs) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "opening");
  return PrepareFile(db, busyMs);
}

// A store that cannot be written (full disk, read-only file) but can be read:
// its progress is shown and kept writes wait for the file to take them.
OpenResult OpenReadOnly(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0) return {nullptr, OpenFailure::Unavailable, {}};
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "opening read-only");
  OpenResult checked = CheckFile(db, kOpenBusyMs);
  if (checked.failure != OpenFailure::Unavailable) return checked;
  // On a read-only file system SQLite cannot make the shared-memory file a
  // write-ahead log needs; read the file as it is (a cleanly closed store has
  // everything in it).
  db = nullptr;
  std::string uri = "file:";
  for (char c : path) {
    if (c == '?' || c == '#' || c == '%') uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    else uri += c;
  }
  rc = sqlite3_open_v2((uri + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc != SQLITE_OK) return FailFromCode(db, rc, "opening read-only");
  return CheckFile(db, kOpenBusyMs);
}

// Why a file that is there cannot take writes, for the player.
std::string WhyNotWritable(const std::string& path, int code) {
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return "the save file is read-only";
  return CannotSaveReason(code);
}

// The journal of kept writes: one record per write, appended and synced before
// the write returns, so a kill cannot lose what the game was told is stored.
//   "K <op> <type> <key bytes> <value bytes>\n" <key> <value> "\n"
// A record cut short by a kill (never acknowledged) ends the replay.
struct JournalRecord {
  int op = 0, type = 0;
  std::string key, value;
};

std::string EncodeRecord(const JournalRecord& r) {
  return fmt::format("K {} {} {} {}\n", r.op, r.type, r.key.size(), r.value.size()) + r.key + r.value + "\n";
}

// The records of a journal; `used` is how many bytes they take (less than the
// file when its last record was cut short).
std::vector<JournalRecord> DecodeJournal(const std::string& bytes, size_t& used) {
  std::vector<JournalRecord> out;
  size_t at = 0;
  used = 0;
  while (at < bytes.size()) {
    size_t eol = bytes.find('\n', at);
    if (eol == std::string::npos || eol - at > 64) break;
    JournalRecord r;
    unsigned long long keyBytes = 0, valueBytes = 0;
    char tail = 0;
    const std::string header = bytes.substr(at, eol - at);
    if (std::sscanf(header.c_str(), "K %d %d %llu %llu%c", &r.op, &r.type, &keyBytes, &valueBytes, &tail) != 4) break;
    const size_t body = eol + 1;
    if (keyBytes > bytes.size() || valueBytes > bytes.size() || body + keyBytes + valueBytes >= bytes.size() ||
        bytes[body + keyBytes + valueBytes] != '\n')
      break;
    r.key = bytes.substr(body, keyBytes);
    r.value = bytes.substr(body + keyBytes, valueBytes);
    out.push_back(std::move(r));
    at = body + keyBytes + valueBytes + 1;
    used = at;
  }
  return out;
}

// Appends all of `bytes` and syncs the file (and, when it is new, its folder).
// A record that does not fit is cut off again, so later ones stay readable.
bool AppendSynced(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (!ok) {
    error = std::strerror(errno ? errno : EIO);
    if (before >= 0 && ::ftruncate(fd, before) == 0) ::fsync(fd);
  }
  if (::close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && !existed) {
    std::string folder = fs::path(path).parent_path().string();
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return ok;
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
  // A second file moved aside within the same second finds this name taken and gets "-2" added,
  // the next "-3", and so on.
  std::string base = path + ".damaged-" + TimeStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);

  // The main file goes first: if this rename fails, the journals have not been touched and the
  // caller learns why from error.
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code sideEc;
    const std::string held = path + suffix + kHeldSuffix;
    // A held journal is preferred, since SQLite may have deleted the one under the normal name.
    // Whatever is left under that name is then removed, so the fresh store cannot pick it up. The
    // -shm file is never held and takes the other branch.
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
    // A name left over from an earlier run would make create_hard_link fail.
    fs::remove(held, ec);
    fs::create_hard_link(file, held, ec);
    // Where hard links are not supported, a real copy does the same job.
    if (ec) fs::copy_file(file, held, fs::copy_options::overwrite_existing, ec);
  }
}

// Must not run after a Damaged result until MoveAside is done, because MoveAside takes the held
// files. Removing a name that does not exist is no error.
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
  // sqlite3_reset keeps the bound values, so they are cleared separately. The null test matters
  // because readers create this guard before SelectRow has checked select_.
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
  bool readOnly = false;
  const int writeFailure = result.code;
  if (result.failure != OpenFailure::None) {
    // Not damaged, only not writable now (a full disk, a read-only file): the
    // progress in it is shown, and kept writes wait until it takes them.
    OpenResult ro = OpenReadOnly(path);
    if (ro.db) {
      Log::Errorf("Preference store {} cannot be written ({}); the progress in it is shown, and changes are "
                  "kept until it can be written",
                  path, result.reason);
      result = ro;
      readOnly = true;
    } else {
      Log::Errorf("Preference store {} cannot be used ({}); preferences will not be kept after this run", path,
                  result.reason);
      auto memory = OpenInMemory();
      memory->notice_ = "Progress cannot be saved: " + WhyNotWritable(path, writeFailure);
      return memory;
    }
  }

  sqlite3_busy_timeout(result.db, kWriteBusyMs);
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(result.db, path));
  if (!store->Prepare()) {
    Log::Errorf("Preference store {} cannot be used ({}); preferences will not be kept after this run",
                path, sqlite3_errmsg(result.db));
    return OpenInMemory();
  }
  if (readOnly) {
    store->readOnly_ = true;
    store->saveProblem_ = WhyNotWritable(path, writeFailure);
    store->notice_ = "Progress cannot be saved: " + store->saveProblem_;
  }
  store->ReplayJournal();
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
  // The empty path marks a store without a file; Submit prints it as ":memory:".
  std::unique_ptr<PreferenceStore> store(new PreferenceStore(db, ""));
  if (db) store->Prepare();
  return store;
}

std::string PreferenceStore::DefaultPath() {
  // SDL creates the folder if needed and returns it with a trailing separator, so the file name
  // can simply be appended. The string belongs to the caller and must go back through SDL_free.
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
      const std::string why = saveProblem_.empty() ? "stayed locked" : "cannot be written: " + saveProblem_;
      if (journalFailed_)
        Log::Errorf("Preference store {} {}; these changes could not be written: {}", path_, why, keys);
      else
        Log::Errorf("Preference store {} {}; these changes are kept in {} and written at the next start: {}", path_,
                    why, JournalPath(), keys);
    }
  }
  FinalizeStatements();
  if (db_) sqlite3_close_v2(db_);
}

void PreferenceStore::FinalizeStatements() {
  for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_, &dump_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

std::string PreferenceStore::TakeNotice() {
  if (noticeGiven_ || notice_.empty()) return {};
  noticeGiven_ = true;
  return notice_;
}

void PreferenceStore::CannotSave(int rc) {
  const std::string reason = CannotSaveReason(rc);
  if (saveProblem_.empty())
    Log::Errorf("Preference store {}: {} ({}); changes are kept and written when it can take them", path_, reason,
                sqlite3_errmsg(db_));
  saveProblem_ = reason;
  if (notice_.empty()) notice_ = "Progress cannot be saved: " + reason;
}

bool PreferenceStore::Journal(const Pending& w) {
  if (path_.empty()) return false;
  JournalRecord r;
  r.op = static_cast<int>(w.op);
  r.type = static_cast<int>(w.type);
  r.key = w.key;
  if (w.op == Pending::Op::Set) {
    switch (w.type) {
      case ValueType::Int: r.value = std::to_string(w.i); break;
      case ValueType::Float: r.value = fmt::format("{}", w.f); break;  // shortest form that reads back the same
      case ValueType::String: r.value = w.s; break;
    }
  }
  std::string error;
  if (AppendSynced(JournalPath(), EncodeRecord(r), error)) return true;
  if (!journalFailed_)
    Log::Errorf("Preference store {}: cannot keep changes in {} ({}); they are kept in memory only", path_,
                JournalPath(), error);
  journalFailed_ = true;
  return false;
}

void PreferenceStore::ReplayJournal() {
  const std::string journal = JournalPath();
  std::error_code ec;
  if (journal.empty() || !fs::exists(journal, ec)) return;
  std::string bytes, error;
  if (!ReadTextFile(journal, bytes, error)) {
    Log::Errorf("Preference store {}: cannot read the kept changes in {} ({})", path_, journal, error);
    return;
  }
  size_t used = 0;
  std::vector<JournalRecord> records = DecodeJournal(bytes, used);
  // A record cut short by a kill was never acknowledged: drop it, so records
  // appended from now on stay readable.
  if (used < bytes.size()) {
    fs::resize_file(journal, used, ec);
    Log::Infof("Preference store {}: the last change in {} was cut short (never acknowledged) and is dropped", path_,
               journal);
  }
  for (const JournalRecord& r : records) {
    Pending w;
    if (r.op < 0 || r.op > 2 || r.type < 1 || r.type > 3) continue;
    w.op = static_cast<Pending::Op>(r.op);
    w.type = static_cast<ValueType>(r.type);
    w.key = r.key;
    if (w.op == Pending::Op::Set) {
      const char* begin = r.value.data();
      const char* end = begin + r.value.size();
      if (w.type == ValueType::Int && std::from_chars(begin, end, w.i).ec != std::errc()) continue;
      if (w.type == ValueType::Float) {
        double d = 0;
        if (DoubleFromChars(begin, end, d).ec != std::errc()) continue;
        w.f = static_cast<float>(d);
      }
      if (w.type == ValueType::String) w.s = r.value;
    }
    Keep(std::move(w), false);
  }
  if (pending_.empty()) {
    fs::remove(journal, ec);
    return;
  }
  Log::Infof("Preference store {}: {} change(s) kept in {} by an earlier run", path_, pending_.size(), journal);
  sqlite3_busy_timeout(db_, kOpenBusyMs);
  FlushPending();
  sqlite3_busy_timeout(db_, kWriteBusyMs);
  nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
}

bool PreferenceStore::TryReopen() {
  OpenResult r = OpenFile(path_, kWriteBusyMs);
  if (!r.db) return false;
  FinalizeStatements();
  sqlite3_close_v2(db_);
  db_ = r.db;
  sqlite3_busy_timeout(db_, kWriteBusyMs);
  readOnly_ = false;
  if (!Prepare()) {
    Log::Errorf("Preference store {} cannot be used ({})", path_, sqlite3_errmsg(db_));
    return false;
  }
  Log::Infof("Preference store {} can be written again", path_);
  return true;
}

// Stops at the first statement that fails to compile. Apply binds by number, so key, type and
// value must stay parameters 1, 2 and 3.
bool PreferenceStore::Prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prep("SELECT type, value FROM prefs WHERE key = ?1", &select_) &&
         prep("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &upsert_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &delete_) && prep("DELETE FROM prefs", &deleteAll_) &&
         prep("SELECT key, type, value FROM prefs ORDER BY key", &dump_);
}

// On success, select_ is left standing on the row so the caller can read its columns. The caller
// needs a ResetOnExit around this, since SQLite refuses to bind to a statement still in the middle
// of a run. A read error is logged and then looks like a missing key.
bool PreferenceStore::SelectRow(const std::string& key) const {
  if (!select_) return false;
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Errorf("Preference store: reading '{}' failed: {}", key, sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

// A row counts only if its type tag and its actual storage both fit: a key written by SetInt is
// not found by GetFloat, which then gives the default. A Float row stored as a whole number, such
// as 2, is accepted.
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

// Searches from the newest change back, and a DeleteAll answers for any key not written after it.
// With DeleteAll and then a=1 pending, asking for a finds the set and asking for b finds the
// DeleteAll. The pointer holds only until pending_ changes.
const PreferenceStore::Pending* PreferenceStore::PendingFor(const std::string& key) const {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->op == Pending::Op::DeleteAll || it->key == key) return &*it;
  return nullptr;
}

bool PreferenceStore::HasKey(const std::string& key) const {
  // A pending change outranks the file, so a key waiting to be deleted is already reported as
  // absent.
  if (const Pending* w = PendingFor(key)) return w->op == Pending::Op::Set;
  ResetOnExit reset{select_};
  return SelectRow(key);
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
  // A pending delete or a value of another type gives the default without looking at the file,
  // whose row is out of date.
  if (const Pending* w = PendingFor(key))
    return w->op == Pending::Op::Set && w->type == ValueType::Int ? w->i : def;
  ResetOnExit reset{select_};
  sqlite3_stmt* row = Find(key, ValueType::Int);
  if (!row) return def;
  // SQLite integers have 64 bits, so the range is checked before narrowing: a stored 3000000000
  // gives the default, not a wrapped number.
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
  // The text is fetched before its size, because sqlite3_column_text may convert the value and
  // change its length. Passing the size keeps zero bytes inside the string, and the copy is made
  // before the reset ends the pointer's life.
  const void* text = sqlite3_column_text(row, 1);
  int size = sqlite3_column_bytes(row, 1);
  return std::string(static_cast<const char*>(text), static_cast<size_t>(size));
}

// Runs one change and returns SQLite's raw code, with SQLITE_DONE for success; the callers decide
// whether to keep, roll back or log. A statement that is missing gives SQLITE_MISUSE, which does
// not count as busy and so is not queued.
int PreferenceStore::Apply(const Pending& w) {
  sqlite3_stmt* stmt = w.op == Pending::Op::Set      ? upsert_
                       : w.op == Pending::Op::Delete ? delete_
                                                     : deleteAll_;
  if (!stmt) return SQLITE_MISUSE;
  ResetOnExit reset{stmt};
  if (w.op != Pending::Op::DeleteAll)
    sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_TRANSIENT);
  if (w.op == Pending::Op::Set) {
    // The enum's number is what the file stores and what Find and Dump compare with, so
    // renumbering ValueType would change the meaning of existing rows.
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

void PreferenceStore::Keep(Pending w, bool journal) {
  if (journal) Journal(w);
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
  if (IsCannotSave(rc) && !path_.empty()) {
    CannotSave(rc);
    Keep(std::move(w));
    nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
    return;
  }
  Log::Errorf("Preference store {}: writing '{}' failed: {}", path_.empty() ? ":memory:" : path_,
              w.key.empty() ? "(all keys)" : w.key, sqlite3_errmsg(db_));
}

// Cheap to call often: it returns at once while nothing waits or the interval has not passed, and
// that also holds for calls from Submit. The steady clock keeps the interval right when the system
// time is changed.
void PreferenceStore::RetryPending() {
  if (pending_.empty() || std::chrono::steady_clock::now() < nextRetry_) return;
  if (!FlushPending()) nextRetry_ = std::chrono::steady_clock::now() + kRetryEvery;
}

bool PreferenceStore::FlushPending() {
  if (pending_.empty()) return true;
  if (!db_) return false;
  if (readOnly_ && !TryReopen()) return false;
  // One transaction: the kept writes land together, in order, or not at all.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (IsCannotSave(rc)) CannotSave(rc);
    return false;
  }
  for (const Pending& w : pending_) {
    rc = Apply(w);
    if (IsBusy(rc) || IsCannotSave(rc)) {
      if (IsCannotSave(rc)) CannotSave(rc);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    if (rc != SQLITE_DONE)
      Log::Errorf("Preference store {}: writing '{}' failed: {}", path_, w.key.empty() ? "(all keys)" : w.key,
                  sqlite3_errmsg(db_));
  }
  rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (IsCannotSave(rc)) CannotSave(rc);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  Log::Infof("Preference store {} is free again; {} kept change(s) written", path_, pending_.size());
  pending_.clear();
  // In the store now: the journal has done its work (replaying it again would
  // change nothing, so a kill before this line is harmless).
  std::error_code ec;
  if (!path_.empty()) fs::remove(JournalPath(), ec);
  saveProblem_.clear();
  journalFailed_ = false;
  StorageSync::Written();
  return true;
}

// The pointer must lead to an int, a float or a std::string, as type says; nothing checks this.
// The value is copied, so it need only live during the call.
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

// Uses the same path as a set, so while the file is locked a delete replaces a waiting set of that
// key instead of overtaking it.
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
    // A row whose storage does not fit its tag is left out, just as Find would not return it, and
    // an unknown tag matches no case.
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
    // Replayed oldest first, so the result is what the file will hold once these are written: a
    // DeleteAll followed by a=1 leaves only a.
    if (w.op == Pending::Op::DeleteAll) out = nlohmann::json::object();
    else if (w.op == Pending::Op::Delete) out.erase(w.key);
    else if (w.type == ValueType::Int) out[w.key] = w.i;
    else if (w.type == ValueType::Float) out[w.key] = ShortestForm(w.f);
    else out[w.key] = w.s;
  }
  return out;
}

}  // namespace engine
