// The manifest: only its names load, files stay inside the scenes folder, a
// scene that fails to load leaves the running one as it was, and the whole
// data check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DataTestComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/data/CheckData.h"
#include "engine/data/GameData.h"

using namespace engine;

namespace {

class SceneManifestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::RegisterTestComponents();
    data = GameData::Setup(runtime, datatest::FixtureData());
  }
  Runtime runtime;
  std::unique_ptr<GameData> data;
};

TEST_F(SceneManifestTest, FailedLoadLeavesTheCurrentSceneUntouched) {
  ASSERT_TRUE(runtime.scenes().LoadNow("Fixture Level"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Fixture Level");
  size_t before = runtime.scene().entities().size();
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
  for (const char* name : {"level.tmx", "../scenes/level.tmx", "Nowhere"}) {
    EXPECT_FALSE(data->scenes().HasScene(name)) << name;
    EXPECT_FALSE(SceneManager::LoadScene(name)) << name;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load scene 'level.tmx': no such scene in the manifest"));
  EXPECT_EQ(data->scenes().SceneNames(), (std::vector<std::string>{"Fixture Level", "Broken Level"}));
}

TEST(SceneManifestFiles, RefusesFilesOutsideTheScenesFolder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "underfoot_manifest_test";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "secret.tmx") << "<map/>";
  std::ofstream(dir / "scenes" / "ok.tmx") << "<map/>";
  std::ofstream(dir / "scenes" / "manifest.json") << R"({"scenes": {
      "Up": "../secret.tmx", "Abs": ")" << (dir / "secret.tmx").string() << R"(", "Deep": "a/../../secret.tmx",
      "Gone": "missing.tmx", "Ok": "ok.tmx", "Num": 3}})";
  TemplateLibrary lib;
  SceneManifest manifest(lib);
  std::vector<std::string> problems;
  EXPECT_FALSE(manifest.Load(dir.string(), problems));
  EXPECT_EQ(manifest.SceneNames(), (std::vector<std::string>{"Ok"}));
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
  std::string name = data->scenes().AddSceneFile(datatest::FixtureData() + "/scenes/level.tmx", error);
  EXPECT_EQ(name, "Fixture Level") << error;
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
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_NE(problems[0].find("scenes/broken.tmx:4: object 1 (Boxx): unknown template 'Boxx'"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SceneManifestTest, ALoadedSceneKnowsTheFilesItWasReadFrom) {
  ASSERT_TRUE(runtime.scenes().LoadNow("Fixture Level"));
  const unsigned long long loads = runtime.scenes().loadCount();
  std::vector<std::string> names;
  for (const std::string& f : runtime.scenes().sourceFiles())
    names.push_back(std::filesystem::path(f).filename().string());
  std::sort(names.begin(), names.end());
  // The map, its tileset and the templates its objects use.
  EXPECT_EQ(names, (std::vector<std::string>{"Box.json", "Holder.json", "Twin.json", "level.tmx", "tiles.tsx"}));
  EXPECT_FALSE(runtime.scenes().LoadNow("Broken Level"));
  EXPECT_EQ(runtime.scenes().loadCount(), loads) << "a failed load is no load";
  EXPECT_EQ(runtime.scenes().sourceFiles().size(), 5u);
}

}  // namespace
