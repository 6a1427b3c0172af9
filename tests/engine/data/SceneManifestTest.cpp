// The manifest: only its names load, files stay inside the scenes folder, a
// scene that fails to load leaves the running one as it was, and the whole
// data check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "DataTestComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/data/CheckData.h"
#include "engine/data/GameData.h"

using namespace engine;

namespace {

// Tests scene loading by manifest name in two ways. The fixture tests run a Runtime and GameData
// on real files, while the later reuse tests feed a bare SceneManifest from a map of files held in
// memory. Where templates are involved, the test component types are registered first, because
// templates refer to them by name. The reuse tests cannot see directly whether a map was read
// again, so they change a template's prototype and look at which speed the next built scene
// carries.
class SceneManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::RegisterTestComponents();
    data = GameData::Setup(runtime, datatest::FixtureData());
  }
  Runtime runtime;
  // Declared after `runtime`, so it is destroyed first and the runtime it was set up with outlives
  // it.
  std::unique_ptr<GameData> data;
};

TEST_F(SceneManifestTest, FailedLoadLeavesTheCurrentSceneUntouched) {
  ASSERT_TRUE(runtime.scenes().LoadNow("Fixture Level"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Fixture Level");
  size_t before = runtime.scene().entities().size();
  // The address is kept as well as the entity count: a scene torn down and built again could have
  // the same size and names, but the pointer check below ties the result to this very entity.
  Entity* first = runtime.scene().Find("Things/First");
  ASSERT_NE(first, nullptr);

  LogCapture log;
  EXPECT_FALSE(runtime.scenes().LoadNow("Broken Level"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.tmx:4: object 1 (Boxx): unknown template 'Boxx' (did you mean 'Box'?)"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Fixture Level");
  EXPECT_EQ(runtime.scene().entities().size(), before);
  EXPECT_EQ(runtime.scene().Find("Things/First"), first);
  EXPECT_EQ(SceneInfo::Current().name, "Fixture Level");
}

TEST_F(SceneManifestTest, OnlyManifestNamesLoad) {
  LogCapture log;
  // Three ways to miss: the bare file name of a scene that does exist, a path leading back to that
  // same file, and a name nobody listed. The first two show that knowing the file is not enough;
  // only the manifest's key is accepted.
  for (const char* name : {"level.tmx", "../scenes/level.tmx", "Nowhere"}) {
    EXPECT_FALSE(data->scenes().HasScene(name)) << name;
    EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load scene 'level.tmx': no such scene in the manifest"));
  // The vectors are compared in order, and "Fixture Level" before "Broken Level" is not
  // alphabetical, so sorting the names would fail here. The broken scene is listed too: its map is
  // not validated until it is loaded or checked.
  EXPECT_EQ(data->scenes().SceneNames(), (std::vector<std::string>{"Fixture Level", "Broken Level"}));
}

TEST(SceneManifestFiles, RefusesFilesOutsideTheScenesFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "underfoot_manifest_test";
  // Clears what an interrupted run may have left behind, since the folder name is the same on each
  // run and the cases depend on exactly which files exist.
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  // This file really exists outside the scenes folder, so the entries pointing at it are refused
  // for where it is and not for being missing.
  std::ofstream(dir / "secret.tmx") << "<map/>";
  std::ofstream(dir / "scenes" / "ok.tmx") << "<map/>";
  // "Deep" starts out looking like a subfolder: from scenes, `a/..` leads back to scenes, the next
  // `..` to the parent, and so to secret.tmx. Each stream here is a temporary that closes at the
  // end of its statement, so the contents are on disk before Load reads them.
  std::ofstream(dir / "scenes" / "manifest.json") << R"({"scenes": {
      "Up": "../secret.tmx", "Abs": ")" << (dir / "secret.tmx").string() << R"(", "Deep": "a/../../secret.tmx",
      "Gone": "missing.tmx", "Ok": "ok.tmx", "Num": 3}})";
  TemplateLibrary lib;
  SceneManifest manifest(lib);
  std::vector<std::string> problems;
  // One bad entry makes Load return false, yet the good entries are kept: "Ok" stays available
  // beside five refused ones.
  EXPECT_FALSE(manifest.Load(dir.string(), problems));
  EXPECT_EQ(manifest.SceneNames(), (std::vector<std::string>{"Ok"}));
  // Joining all problems into one text keeps the checks independent of their order and gives each
  // failure the full list to print.
  std::string all = ::testing::PrintToString(problems);
  EXPECT_NE(all.find("scene 'Up': file '../secret.tmx' must be a relative path inside the scenes folder"), std::string::npos) << all;
  EXPECT_NE(all.find("scene 'Abs'"), std::string::npos) << all;
  EXPECT_NE(all.find("scene 'Deep'"), std::string::npos) << all;
  EXPECT_NE(all.find("scene 'Gone': missing map file"), std::string::npos) << all;
  EXPECT_NE(all.find("scene 'Num': the file name must be a string"), std::string::npos) << all;
  fs::remove_all(dir);
}

TEST_F(SceneManifestTest, SceneFileJoinsTheManifestUnderItsMapName) {
  std::string error;
  // This map is already in the manifest, and adding it again yields the same name, not a second
  // variant of it.
  std::string name = data->scenes().AddSceneFile(datatest::FixtureData() + "/scenes/level.tmx", error);
  EXPECT_EQ(name, "Fixture Level") << error;
  // Adding succeeds although loading this map fails on an unknown template, so AddSceneFile does
  // not vouch for the map's objects.
  name = data->scenes().AddSceneFile(datatest::FixtureData() + "/scenes/broken.tmx", error);
  EXPECT_EQ(name, "broken");  // no name property: the file stem
  EXPECT_TRUE(data->scenes().HasScene("broken"));
  EXPECT_EQ(data->scenes().AddSceneFile("/nonexistent/x.tmx", error), "");
  EXPECT_NE(error.find("/nonexistent/x.tmx: cannot read the map file"), std::string::npos);
}

TEST(CheckDataTest, ReportsEveryBrokenSceneAndPassesGoodOnes) {
  datatest::RegisterTestComponents();
  std::vector<std::string> problems;
  EXPECT_FALSE(CheckData(datatest::FixtureData(), problems));
  // Exactly one problem also means that the good scene and the templates added none. It is an
  // ASSERT because the next line indexes the first element.
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("scenes/broken.tmx:4: object 1 (Boxx): unknown template 'Boxx'"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SceneManifestTest, ALoadedSceneKnowsTheFilesItWasReadFrom) {
  ASSERT_TRUE(runtime.scenes().LoadNow("Fixture Level"));
  // Taken as a baseline, so the later comparison does not depend on how many loads came before.
  const unsigned long long loads = runtime.scenes().loadCount();
  std::vector<std::string> names;
  for (const std::string& f : runtime.scenes().sourceFiles())
    names.push_back(std::filesystem::path(f).filename().string());
  // Sorting makes the comparison independent of the order files were read in. Capitals sort before
  // small letters, which puts the three templates ahead of level.tmx and tiles.tsx.
  std::sort(names.begin(), names.end());
  // The map, its tileset and the templates its objects use.
  EXPECT_EQ(names, (std::vector<std::string>{"Box.json", "Holder.json", "Twin.json", "level.tmx", "tiles.tsx"}));
  EXPECT_FALSE(runtime.scenes().LoadNow("Broken Level"));
  EXPECT_EQ(runtime.scenes().loadCount(), loads) << "a failed load is no load";
  // The list still describes the running scene; the files touched by the failed attempt must not
  // replace it.
  EXPECT_EQ(runtime.scenes().sourceFiles().size(), 5u);
}

}  // namespace

// A restart loads the scene read last again without reading it a second time,
// as long as nothing it was made from has changed: every change below must be
// seen by the next load.
namespace {

// A small file system for the manifest. The keys must match the paths it asks for letter by
// letter: loading "mem" looks for "mem/scenes/manifest.json".
struct MemoryData {
  std::map<std::string, std::string> files = {
      {"mem/scenes/manifest.json", R"({"scenes": {"Level": "level.tmx", "Other": "other.tmx"}})"},
      {"mem/scenes/tiles.tsx", R"(<tileset name="t" tilewidth="16" tileheight="16" tilecount="4" columns="2">)"
                               R"(<image source="tiles.png" width="32" height="32"/></tileset>)"},
      {"mem/scenes/tiles.png", "not decoded here"},
      {"mem/scenes/level.tmx", Map("B", "1,0")},
      {"mem/scenes/other.tmx", Map("O", "0,0")},
  };
  // Makes a map two tiles wide and one high, with one Box object in "Things". `tiles` holds two
  // comma-separated ids. The tileset starts at 1 and has 4 tiles, so 1 to 4 are valid and 0 is an
  // empty cell; "1,9" therefore fails at column 1.
  static std::string Map(const std::string& objectName, const std::string& tiles) {
    return R"(<map orientation="orthogonal" width="2" height="1" tilewidth="16" tileheight="16">)"
           R"(<tileset firstgid="1" source="tiles.tsx"/>)"
           R"(<layer id="1" name="Tiles" width="2" height="1"><data encoding="csv">)" + tiles + "</data></layer>"
           R"(<objectgroup id="2" name="Things"><object id="1" type="Box" name=")" + objectName +
           R"(" x="0" y="0"/></objectgroup></map>)";
  }
  // The functions capture `this` and look into the live map, so an edit to `files` shows at the
  // next read. This object must outlive, and stay in place for, each manifest that holds them.
  DataFiles Files() {
    DataFiles f;
    f.read = [this](const std::string& p, std::string& out) {
      auto it = files.find(p);
      if (it == files.end()) return false;
      out = it->second;
      return true;
    };
    f.exists = [this](const std::string& p) { return files.count(p) > 0; };
    return f;
  }
};

// Adding "Box" a second time replaces the first definition once compiled. A failed ASSERT leaves
// only this helper, not the test that called it.
void AddBox(TemplateLibrary& lib, float speed) {
  lib.AddSource("Box", R"({"name": "Box", "components": [{"type": "Mover", "fields": {"speed": )" +
                           std::to_string(speed) + "}}]}",
                "mem/templates/Box.json");
  ASSERT_TRUE(lib.Compile()) << ::testing::PrintToString(lib.problems());
}

// "Things/<name>"'s speed in a scene built from `name`, or -1 (with the error) when it does not load.
float BuiltSpeed(SceneManifest& manifest, const std::string& scene, const std::string& object, std::string& error) {
  auto prepared = manifest.Prepare(scene, error);
  if (!prepared) return -1;
  Scene built;
  built.SetPrototypeStore(true);
  prepared->Build(built);
  Entity* e = built.Find("Things/" + object);
  // -2 sets a scene that loaded without the object or its Mover apart from one that did not load
  // at all.
  return e && e->GetComponent<datatest::Mover>() ? e->GetComponent<datatest::Mover>()->speed : -2;
}

TEST(SceneManifestReuse, ARestartReusesTheSceneReadLastUntilAnythingItCameFromChanges) {
  datatest::RegisterTestComponents();
  struct Change {
    const char* what;
    std::function<void(MemoryData&, TemplateLibrary&, SceneManifest&)> apply;
    float speed;        // of the object after the change, -1 when the scene no longer loads
    const char* error;  // part of the message then
    // Only the first change renames the object, which proves that the new map text was used.
    const char* object = "B";
  };
  const std::vector<Change> changes = {
      {"the map is saved with a change", [](MemoryData& d, auto&, auto&) { d.files["mem/scenes/level.tmx"] = MemoryData::Map("C", "1,1"); },
       5, "", "C"},
      {"the map breaks", [](MemoryData& d, auto&, auto&) { d.files["mem/scenes/level.tmx"] = MemoryData::Map("B", "1,9"); },
       -1, "tile id 9 at column 1, row 0 is in no tileset of the map"},
      {"the tileset breaks", [](MemoryData& d, auto&, auto&) { d.files["mem/scenes/tiles.tsx"] = "<tileset"; },
       -1, "tiles.tsx:1:8: malformed XML"},
      {"the tileset is deleted", [](MemoryData& d, auto&, auto&) { d.files.erase("mem/scenes/tiles.tsx"); },
       -1, "missing tileset 'mem/scenes/tiles.tsx'"},
      {"the tileset's image is deleted", [](MemoryData& d, auto&, auto&) { d.files.erase("mem/scenes/tiles.png"); },
       -1, "missing image 'mem/scenes/tiles.png'"},
      {"the templates are read again", [](auto&, TemplateLibrary& lib, auto&) { AddBox(lib, 7); }, 7, ""},
      {"the templates are replaced", [](auto&, TemplateLibrary& lib, auto&) {
         // `lib` remains the object the manifest was given; only its contents are exchanged, so
         // the manifest has to notice more than a different address.
         TemplateLibrary fresh;
         AddBox(fresh, 8);
         lib.Swap(fresh);
       }, 8, ""},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    // Disk, library and manifest are new for each change, so one broken file cannot affect the
    // next case.
    MemoryData disk;
    TemplateLibrary lib;
    AddBox(lib, 5);
    SceneManifest manifest(lib, disk.Files());
    std::vector<std::string> problems;
    ASSERT_TRUE(manifest.Load("mem", problems)) << ::testing::PrintToString(problems);
    std::string error;
    ASSERT_EQ(BuiltSpeed(manifest, "Level", "B", error), 5) << error;

    // A prototype changed behind the library's back shows only in a scene read again.
    lib.Prototype("Box")->GetComponent<datatest::Mover>()->speed = 6;
    EXPECT_EQ(BuiltSpeed(manifest, "Level", "B", error), 5) << "unchanged: the scene read last is built again";
    c.apply(disk, lib, manifest);
    // The first change leaves the template alone, so its map is read again and copies the
    // prototype's 6, not the 5 in the JSON. The two template changes bring a newly compiled
    // prototype, so 7 and 8 stand as listed; -1 means nothing was built.
    const float expected = c.speed == 5 ? 6 : c.speed;  // a map read again copies the changed prototype
    EXPECT_EQ(BuiltSpeed(manifest, "Level", c.object, error), expected) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(SceneManifestReuse, OnlyTheSceneReadLastIsKept) {
  datatest::RegisterTestComponents();
  MemoryData disk;
  TemplateLibrary lib;
  AddBox(lib, 5);
  SceneManifest manifest(lib, disk.Files());
  std::vector<std::string> problems;
  ASSERT_TRUE(manifest.Load("mem", problems));
  std::string error;
  ASSERT_EQ(BuiltSpeed(manifest, "Level", "B", error), 5) << error;
  lib.Prototype("Box")->GetComponent<datatest::Mover>()->speed = 6;
  EXPECT_EQ(BuiltSpeed(manifest, "Other", "O", error), 6) << "another scene is read";
  // A result of 5 would mean the first reading of "Level" had been kept beside "Other"; 6 shows it
  // was dropped and read anew.
  EXPECT_EQ(BuiltSpeed(manifest, "Level", "B", error), 6) << "and the first one again after it";
  // A scene file added under the same name points the name at another map.
  disk.files["mem/elsewhere.tmx"] = R"(<map><properties><property name="name" value="Level"/></properties></map>)";
  ASSERT_EQ(manifest.AddSceneFile("mem/elsewhere.tmx", error), "Level");
  // Neither the kept scene nor level.tmx may answer for the name now. The added map has a name but
  // no size or layers, so it fails, and its path in the error shows which file was tried.
  EXPECT_EQ(BuiltSpeed(manifest, "Level", "B", error), -1);
  EXPECT_NE(error.find("mem/elsewhere.tmx"), std::string::npos) << error;
}

}  // namespace
