#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;

namespace {

class TempDir {
 public:
  // Two random numbers in the name keep test processes running at the same time out of each
  // other's folders.
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("underfoot-prefs-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Only joins the names. Nothing is created, so `name` may point into subfolders that do not
  // exist yet.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& Path() const { return path_; }

  // Files in the folder whose name starts with `prefix`, other than the store's own journal files.
  std::vector<fs::path> MovedAside(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(path_)) {
      std::string name = e.path().filename().string();
      // rfind with position 0 is a starts-with test. Journal files carry the same ".damaged-" name
      // plus a suffix, so without the exclusions one damaged store could count as several.
      // Directory order is unspecified, so index the result only when it holds a single entry.
      if (name.rfind(prefix, 0) == 0 && name.find(".damaged-") != std::string::npos &&
          name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
          name.find("-journal") == std::string::npos)
        out.push_back(e.path());
    }
    return out;
  }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held; the stream closes on return, so the store opens a complete
// file.
void WriteFile(const std::string& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A failed ASSERT leaves only this helper, not the test that called it. Closing the connection
// releases the file before the test reads or damages it.
void MakeSqlite(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Another program's connection holding the store's write lock until Release.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (!db_) return;
    EXPECT_EQ(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A small file system of its own (tmpfs), so a test can fill it up or make it
// read-only for real. Needs the right to mount (root); tests skip without it.
// The web build runs these tests under node, in one process with an in-memory
// file system: there is no second process to kill and no file system to
// mount read-only, so the tests that need either say so and skip there.
#ifdef __EMSCRIPTEN__
constexpr bool kHasProcessesAndMounts = false;
#else
constexpr bool kHasProcessesAndMounts = true;
#endif

class SmallDisk {
 public:
  explicit SmallDisk(const TempDir& dir, int kib) : path_(dir / "disk") {
    fs::create_directories(path_);
    const std::string cmd = "mount -t tmpfs -o size=" + std::to_string(kib) + "k tmpfs '" + path_ + "' 2>/dev/null";
    mounted_ = std::system(cmd.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) std::system(("umount -l '" + path_ + "'").c_str());
  }
  bool mounted() const { return mounted_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file until the disk has no room left.
  void Fill() {
    std::ofstream f(path_ + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    while (f.write(block.data(), block.size())) f.flush();
  }
  void Free() { fs::remove(path_ + "/filler"); }
  bool Remount(const char* mode) {
    return std::system(("mount -o remount," + std::string(mode) + " '" + path_ + "'").c_str()) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

}  // namespace

// A value is only read back with the type it was written with; any other read
// gives the caller's default. Keys are data, never SQL.
TEST(PreferenceStore, TypedReadsAndMismatchesGiveDefaults) {
  auto store = PreferenceStore::OpenInMemory();
  const std::string tricky = "x'); DROP TABLE prefs; --";
  store->SetInt("World01Lives", -7);
  store->SetFloat("musicVolume", 0.35f);
  store->SetString("World01SpawnScene", "World 01");
  // The explicit length keeps the embedded zero byte: three bytes go in and three must come back.
  // Built from a plain C string, the value would end after "a".
  store->SetString(tricky, std::string("a\0b", 3));

  EXPECT_EQ(store->GetInt("World01Lives"), -7);
  // The stored -7 is not converted to -7.0; the type differs, so the caller's 9.5 comes back.
  EXPECT_EQ(store->GetFloat("World01Lives", 9.5f), 9.5f);
  EXPECT_EQ(store->GetString("World01Lives", "d"), "d");

  EXPECT_EQ(store->GetFloat("musicVolume"), 0.35f);
  EXPECT_EQ(store->GetInt("musicVolume", 42), 42);
  EXPECT_EQ(store->GetString("musicVolume", "d"), "d");

  EXPECT_EQ(store->GetString("World01SpawnScene"), "World 01");
  EXPECT_EQ(store->GetInt("World01SpawnScene", 3), 3);
  EXPECT_EQ(store->GetFloat("World01SpawnScene", 1.5f), 1.5f);

  EXPECT_EQ(store->GetString(tricky), std::string("a\0b", 3));
  EXPECT_TRUE(store->HasKey("World01Lives"));

  // Absent keys: defaults, including the built-in ones.
  EXPECT_FALSE(store->HasKey("WorldReached"));
  EXPECT_EQ(store->GetInt("WorldReached"), 0);
  EXPECT_EQ(store->GetInt("WorldReached", 1), 1);
  EXPECT_EQ(store->GetFloat("nope"), 0.0f);
  EXPECT_EQ(store->GetString("nope"), "");

  // Writing another type replaces the key's type.
  store->SetString("World01Lives", "three");
  // The key held -7 earlier. Getting the default 3 shows that the old integer is gone, not hidden
  // behind the text.
  EXPECT_EQ(store->GetInt("World01Lives", 3), 3);
  EXPECT_EQ(store->GetString("World01Lives"), "three");
}

TEST(PreferenceStore, DeleteKeyAndDeleteAll) {
  auto store = PreferenceStore::OpenInMemory();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->DeleteKey("a");
  // Deleting an absent key does nothing, and "b" must survive it.
  store->DeleteKey("never-there");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", -1), -1);
  EXPECT_TRUE(store->HasKey("b"));
  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_TRUE(store->Dump().empty());
}

TEST(PreferenceStore, DumpIsSortedAndTyped) {
  auto store = PreferenceStore::OpenInMemory();
  store->SetString("World01SpawnScene", "World 01");
  store->SetFloat("musicVolume", 0.35f);
  store->SetInt("World01Lives", 2);
  // A whole float must stay a float: it is dumped as 1.0, not 1. Likewise 0.35 appears in its
  // short form and not as the widened 0.3499999940395355. Sorting is by byte value, so "World..."
  // comes before "musicVolume".
  store->SetFloat("whole", 1.0f);
  EXPECT_EQ(store->Dump().dump(),
            R"({"World01Lives":2,"World01SpawnScene":"World 01","musicVolume":0.35,"whole":1.0})");
}

TEST(PreferenceStore, ValuesSurviveReopenWithoutAnyExplicitSave) {
  TempDir dir;
  std::string path = dir / "nested/folder/prefs.sqlite3";  // parent folders are created
  {
    LogCapture log;
    // The enclosing block destroys this store without any save call, so the second Open can only
    // find what reached the file.
    auto store = PreferenceStore::Open(path);
    EXPECT_FALSE(store->IsInMemory());
    store->SetInt("WorldReached", 3);
    store->SetFloat("musicVolume", 0.0f);
    store->SetString("World02SpawnScene", "World 02-2");
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // Creating a new store is a normal event and must not be reported as a problem.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
  }
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("WorldReached"), 3);
  EXPECT_TRUE(store->HasKey("musicVolume"));
  // The default of 1 tells a stored zero from a missing value.
  EXPECT_EQ(store->GetFloat("musicVolume", 1.0f), 0.0f);
  EXPECT_EQ(store->GetString("World02SpawnScene"), "World 02-2");
  EXPECT_FALSE(store->HasKey("gone"));
}

// A file that is not a usable store is kept under a new name, reported, and
// replaced by a fresh store that works and persists.
TEST(PreferenceStore, UnusableFileIsMovedAsideAndReplaced) {
  // `make` plants the bad file at the given path; `reason` is a piece of text that the warning
  // must contain.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage bytes", [](const std::string& p) { WriteFile(p, std::string(3000, '\x5a') + "not sqlite"); },
       "not a database"},
      {"foreign schema", [](const std::string& p) { MakeSqlite(p, "CREATE TABLE scores(name TEXT, points INT);"); },
       "'scores'"},
      {"prefs table of another shape",
       [](const std::string& p) { MakeSqlite(p, "CREATE TABLE prefs(name TEXT, data BLOB);"); }, "columns"},
      {"store with damaged pages",
       [](const std::string& p) {
         // 2000 rows make the table span several pages, so there is something to damage beyond the
         // first one.
         MakeSqlite(p,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO prefs SELECT 'key' || i, 1, i FROM n;");
         // Opening for both reading and writing keeps the existing contents; writing alone would
         // truncate the file.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // Page 1 holds the file header and the schema. Leaving it intact lets the file pass as a
         // proper store, so only a deeper check finds the damage. The write covers bytes 4096 to
         // 16383.
         f.seekp(4096);  // pages 2-4: b-tree pages of the table
         f << std::string(3 * 4096, '\xff');
       },
       "integrity check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir / "prefs.sqlite3";
    c.make(path);
    // Taken before Open, so the later comparison proves that the copy moved aside is the untouched
    // original.
    std::string original = ReadFile(path);

    LogCapture log;
    {
      auto store = PreferenceStore::Open(path);
      EXPECT_FALSE(store->IsInMemory());
      store->SetInt("WorldReached", 2);
    }
    auto moved = dir.MovedAside("prefs.sqlite3");
    // ASSERT, because moved[0] is read next.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadFile(moved[0]), original);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, moved[0].string()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));

    // Drops the warnings of the first open, so the zero below speaks for the reopen alone. A fresh
    // store that was itself judged damaged would show up here and as a second moved file.
    log.Clear();
    auto reopened = PreferenceStore::Open(path);
    EXPECT_EQ(reopened->GetInt("WorldReached"), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(dir.MovedAside("prefs.sqlite3").size(), 1u);
  }
}

TEST(PreferenceStore, RepeatedDamageKeepsEveryCopy) {
  TempDir dir;
  std::string path = dir / "prefs.sqlite3";
  for (int i = 0; i < 2; ++i) {
    // The second round overwrites the fresh store left by the first. The moved copies need
    // different names, or the second would replace the first and only one would be found.
    WriteFile(path, "broken " + std::to_string(i) + std::string(2000, '!'));
    LogCapture log;
    // The returned store is a temporary and closes at the end of this statement, before the next
    // round writes to the path.
    PreferenceStore::Open(path);
  }
  EXPECT_EQ(dir.MovedAside("prefs.sqlite3").size(), 2u);
}

// Stale journal files would be replayed into the fresh store: they go with the
// damaged file, under its new name.
TEST(PreferenceStore, JournalFilesOfADamagedStoreMoveAsideWithIt) {
  TempDir dir;
  std::string path = dir / "prefs.sqlite3";
  WriteFile(path, "broken" + std::string(2000, '!'));
  WriteFile(path + "-wal", "stale write-ahead log");
  WriteFile(path + "-journal", "stale rollback journal");
  {
    LogCapture log;
    auto store = PreferenceStore::Open(path);
    ASSERT_FALSE(store->IsInMemory());
    store->SetInt("WorldReached", 3);
  }
  auto moved = dir.MovedAside("prefs.sqlite3");
  ASSERT_EQ(moved.size(), 1u);
  // The suffix follows the new base name, so the journals still belong to the moved database by
  // SQLite's naming rule.
  EXPECT_EQ(ReadFile(moved[0].string() + "-wal"), "stale write-ahead log");
  EXPECT_EQ(ReadFile(moved[0].string() + "-journal"), "stale rollback journal");
  EXPECT_FALSE(fs::exists(path + "-journal"));
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("WorldReached"), 3);
}

TEST(PreferenceStore, FolderThatCannotBeMadeFallsBackToMemory) {
  TempDir dir;
  // A regular file takes the name the folder would need, so creating the parent folder has to
  // fail.
  WriteFile(dir / "file", "a file where a folder should be");
  LogCapture log;
  auto store = PreferenceStore::Open(dir / "file/prefs.sqlite3");
  EXPECT_TRUE(store->IsInMemory());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "file/prefs.sqlite3"));
  store->SetInt("k", 5);
  EXPECT_EQ(store->GetInt("k"), 5);
  // The file in the way is left as it was, neither replaced nor moved.
  EXPECT_EQ(ReadFile(dir / "file"), "a file where a folder should be");
}

// Another program holding the write lock (a second copy of the game) neither
// stalls the game nor loses its writes: they are kept, read back at once and
// written, in order, once the lock is gone.
TEST(PreferenceStore, WritesWhileAnotherProgramHoldsTheLockAreKeptAndWrittenLater) {
  TempDir dir;
  const std::string path = dir / "prefs.sqlite3";
  auto store = PreferenceStore::Open(path);
  store->SetInt("World01Lives", 3);
  store->SetString("World01loadScene", "World 01");

  LockHolder other(path);
  LogCapture log;
  store->SetInt("World01Lives", 2);
  store->SetInt("World01Lives", 1);  // the latest value per key is what counts
  store->SetFloat("musicVolume", 0.35f);
  store->DeleteKey("World01loadScene");
  EXPECT_EQ(store->PendingCount(), 3u);
  EXPECT_EQ(store->GetInt("World01Lives"), 1);
  EXPECT_EQ(store->GetFloat("musicVolume"), 0.35f);
  EXPECT_EQ(store->GetString("World01Lives", "d"), "d") << "typed reads still hold for kept values";
  EXPECT_FALSE(store->HasKey("World01loadScene"));
  EXPECT_EQ(store->Dump(), (nlohmann::json{{"World01Lives", 1}, {"musicVolume", 0.35}}));
  EXPECT_FALSE(store->FlushPending()) << "still locked";
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "one warning per lock, not per write";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);

  other.Release();
  EXPECT_TRUE(store->FlushPending());
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "3 kept change(s) written"));
  // Written to the file, not just kept: a fresh open sees them.
  auto reopened = PreferenceStore::Open(path);
  EXPECT_EQ(reopened->Dump(), (nlohmann::json{{"World01Lives", 1}, {"musicVolume", 0.35}}));

  // Free again: writes are synchronous once more.
  store->SetInt("World01Lives", 0);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(reopened->GetInt("World01Lives", -9), 0);
}

// Writes still kept when the store is closed get one longer wait for the lock.
TEST(PreferenceStore, KeptWritesAreWrittenWhenTheStoreCloses) {
  TempDir dir;
  const std::string path = dir / "prefs.sqlite3";
  auto store = PreferenceStore::Open(path);
  LockHolder other(path);
  store->DeleteAll();
  store->SetInt("WorldReached", 2);
  ASSERT_EQ(store->PendingCount(), 2u);
  other.Release();
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path)->Dump(), (nlohmann::json{{"WorldReached", 2}}));
}

// A write acknowledged under another program's lock survives a kill: it is in
// the journal beside the store, replayed at the next start. The writer is a
// child process that ends without any clean-up, as kill -9 would leave it.
TEST(PreferenceStore, WritesKeptUnderALockSurviveAKillThroughTheJournal) {
  if (!kHasProcessesAndMounts) GTEST_SKIP() << "needs a second process and real file systems";
  TempDir dir;
  const std::string path = dir / "prefs.sqlite3";
  {
    auto store = PreferenceStore::Open(path);
    store->SetInt("World01-2SpawnPointIdx", 0);
    store->SetString("gone", "x");
  }
  LockHolder other(path);

  auto writeAndDie = [&](auto&& writes) {
    pid_t child = fork();
    if (child == 0) {
      LogCapture quiet;
      auto store = PreferenceStore::Open(path);
      writes(*store);
      _exit(store->PendingCount() > 0 ? 0 : 1);  // no destructor: nothing is flushed at exit
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  ASSERT_TRUE(writeAndDie([](PreferenceStore& s) {
    s.SetInt("World01-2SpawnPointIdx", 1);
    s.SetInt("World01-2SpawnPointIdx", 2);
    s.SetFloat("musicVolume", 0.35f);
    s.SetString("name", "line\nbreak and more");
    s.DeleteKey("gone");
  }));
  EXPECT_TRUE(fs::exists(path + ".kept"));
  // A second run, still locked out, starts from what the first one kept and adds to it;
  // a record cut short by the kill (never acknowledged) is dropped.
  ASSERT_TRUE(writeAndDie([](PreferenceStore& s) {
    EXPECT_EQ(s.GetInt("World01-2SpawnPointIdx"), 2);
    s.SetInt("World01Lives", 1);
  }));
  { std::ofstream(path + ".kept", std::ios::app) << "K 0 1 5 1\nWorld"; }
  ASSERT_TRUE(writeAndDie([](PreferenceStore& s) { s.SetInt("WorldReached", 2); }));

  other.Release();
  LogCapture log;
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(store->Dump(), (nlohmann::json{{"World01-2SpawnPointIdx", 2},
                                           {"World01Lives", 1},
                                           {"WorldReached", 2},
                                           {"musicVolume", 0.35},
                                           {"name", "line\nbreak and more"}}));
  EXPECT_FALSE(fs::exists(path + ".kept")) << "written into the store, the journal goes";
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

// A full disk keeps the writes in memory and tells the player once; when room
// comes back they are written, the latest value of each key. The disk is a
// real (small) file system filled up with a file.
TEST(PreferenceStore, AFullDiskKeepsWritesUntilThereIsRoomAgain) {
  if (!kHasProcessesAndMounts) GTEST_SKIP() << "needs a second process and real file systems";
  TempDir dir;
  SmallDisk disk(dir, 512);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const std::string path = disk / "prefs.sqlite3";
  auto store = PreferenceStore::Open(path);
  store->SetInt("World01-2SpawnPointIdx", 0);
  EXPECT_EQ(store->TakeNotice(), "");

  disk.Fill();
  LogCapture log;
  // Enough writes to outgrow the pages the file already has.
  for (int i = 0; i < 200; ++i) store->SetString("filler" + std::to_string(i), std::string(500, 'a' + i % 26));
  store->SetInt("World01-2SpawnPointIdx", 1);
  store->SetInt("World01-2SpawnPointIdx", 2);
  EXPECT_GT(store->PendingCount(), 0u);
  EXPECT_EQ(store->GetInt("World01-2SpawnPointIdx"), 2);
  EXPECT_EQ(store->SaveProblem(), "the disk is full");
  EXPECT_EQ(store->TakeNotice(), "Progress cannot be saved: the disk is full");
  EXPECT_EQ(store->TakeNotice(), "") << "told once";
  EXPECT_EQ(log.Count(LogLevel::Error), 2) << "one for the disk, one for the journal that cannot grow either";
  EXPECT_FALSE(store->FlushPending());

  disk.Free();
  EXPECT_TRUE(store->FlushPending());
  EXPECT_EQ(store->SaveProblem(), "");
  store.reset();
  auto reopened = PreferenceStore::Open(path);
  EXPECT_EQ(reopened->GetInt("World01-2SpawnPointIdx"), 2);
  EXPECT_EQ(reopened->GetString("filler199").size(), 500u);
}

// A store that cannot be written at start (here: on a file system mounted
// read-only) is not damaged: it is not moved aside, its progress shows, the
// player is told, and the writes of the run are written once it can take them.
TEST(PreferenceStore, AStoreThatCannotBeWrittenAtStartOpensReadOnly) {
  if (!kHasProcessesAndMounts) GTEST_SKIP() << "needs a second process and real file systems";
  TempDir dir;
  SmallDisk disk(dir, 512);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  const std::string path = disk / "prefs.sqlite3";
  PreferenceStore::Open(path)->SetString("World01loadScene", "World 01-2");
  ASSERT_TRUE(disk.Remount("ro"));

  LogCapture log;
  auto store = PreferenceStore::Open(path);
  EXPECT_FALSE(store->IsInMemory());
  EXPECT_EQ(store->GetString("World01loadScene"), "World 01-2");
  EXPECT_EQ(store->TakeNotice(), "Progress cannot be saved: the save file is read-only");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be written"));
  store->SetInt("World01Lives", 2);
  EXPECT_EQ(store->GetInt("World01Lives"), 2);
  EXPECT_FALSE(store->FlushPending());
  for (auto& e : fs::directory_iterator(disk / ""))
    EXPECT_EQ(e.path().filename().string().find(".damaged-"), std::string::npos) << e.path();

  ASSERT_TRUE(disk.Remount("rw"));
  EXPECT_TRUE(store->FlushPending());
  store.reset();
  EXPECT_EQ(PreferenceStore::Open(path)->Dump(),
            (nlohmann::json{{"World01Lives", 2}, {"World01loadScene", "World 01-2"}}));
}

TEST(Prefs, FacadeForwardsToTheCurrentStoreAndDefaultsToMemory) {
  engine::Prefs::SetStore(nullptr);
  // Remembered so that the end of the test can check that the very same fallback object returns.
  PreferenceStore* fallback = engine::Prefs::Store();
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->IsInMemory());

  auto mine = PreferenceStore::OpenInMemory();
  // The facade is handed a raw pointer while `mine` keeps ownership, so the store must outlive its
  // use there.
  engine::Prefs::SetStore(mine.get());
  engine::Prefs::SetInt("WorldReached", 4);
  engine::Prefs::SetFloat("musicVolume", 0.5f);
  engine::Prefs::SetString("s", "v");
  EXPECT_EQ(mine->GetInt("WorldReached"), 4);
  EXPECT_EQ(engine::Prefs::GetFloat("musicVolume"), 0.5f);
  EXPECT_EQ(engine::Prefs::GetString("s"), "v");
  engine::Prefs::DeleteKey("s");
  EXPECT_FALSE(engine::Prefs::HasKey("s"));
  engine::Prefs::DeleteAll();
  EXPECT_FALSE(mine->HasKey("WorldReached"));

  // Detaches `mine` before it is destroyed at the end of the test; otherwise the facade would be
  // left with a dangling pointer.
  engine::Prefs::SetStore(nullptr);
  EXPECT_EQ(engine::Prefs::Store(), fallback);
}
