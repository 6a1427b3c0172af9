// Saved progress: the preference keys, the lives accounting and the single
// instance of the progress holder.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/level/StateManager.h"

namespace game {
namespace {

using engine::Prefs;

// Works on the holder directly, without loading scenes. The scene is named Main Menu because a new
// holder takes its first mainScene and loadScene from the name of the scene it is in.
class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = engine::PreferenceStore::OpenInMemory();
    Prefs::SetStore(store_.get());
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->scene().SetName("Main Menu");
  }
  // The runtime and its holder go before the store is detached, and the store itself is freed
  // last, with the fixture.
  void TearDown() override {
    runtime_.reset();
    Prefs::SetStore(nullptr);
  }

  // The holder is ready on return: Instance is already set and no frame has to run first.
  StateManager& AddHolder() {
    auto& e = runtime_->scene().CreateEntity("StateManager");
    return e.AddComponent<StateManager>();
  }

  std::unique_ptr<engine::PreferenceStore> store_;
  std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(StateManagerTest, FirstLaunchCreatesEveryRecordOfTheChosenWorld) {
  StateManager& s = AddHolder();
  EXPECT_EQ(StateManager::Instance.get(), &s);
  EXPECT_TRUE(s.entity().dontDestroyOnLoad());
  EXPECT_EQ(s.mainScene, "Main Menu");
  EXPECT_EQ(s.loadScene, "Main Menu");

  s.EnterWorld("World 01");
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  // The default of -99 tells a missing record from a stored 0. The best lives and the reached
  // world stay absent because entering a world does not earn them.
  EXPECT_EQ(Prefs::GetInt("World01Lives", -99), 3);
  EXPECT_EQ(Prefs::GetString("World01SpawnFrom"), "point");
  EXPECT_TRUE(Prefs::HasKey("World01SpawnPointIdx"));
  EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx", -99), 0);
  EXPECT_EQ(Prefs::GetInt("World01SpawnPipeIdx", -99), 0);
  EXPECT_FALSE(Prefs::HasKey("World01HighestLives"));
  EXPECT_FALSE(Prefs::HasKey("WorldReached"));
}

TEST_F(StateManagerTest, SpawnKeysFollowTheResumeSceneAndRecordsReload) {
  StateManager& s = AddHolder();
  Prefs::SetString("World01spawnScene", "World 01-2");
  Prefs::SetString("World01loadScene", "World 01-3");
  // Spawn records belong to the scene being resumed, here World 01-3, not to the world or to the
  // respawn scene. The stored 2 is therefore found, and no spawn key appears under World 01.
  Prefs::SetInt("World01-3SpawnPointIdx", 2);
  s.EnterWorld("World 01");
  EXPECT_EQ(s.spawnScene, "World 01-2");
  EXPECT_EQ(s.loadScene, "World 01-3");
  EXPECT_EQ(s.spawnPointIdx, 2);
  EXPECT_EQ(Prefs::GetString("World01-3SpawnFrom"), "point");
  EXPECT_FALSE(Prefs::HasKey("World01SpawnFrom"));
}

TEST_F(StateManagerTest, AStartStraightInASceneResumesAndRespawnsThereWithTheWorldsRecords) {
  StateManager& s = AddHolder();
  Prefs::SetString("World01loadScene", "World 01-3");
  Prefs::SetInt("World01Lives", 1);
  // The second argument overrides both stored scenes, so World 01-3 is replaced by World 01-2 in
  // the holder and in the preferences. The lives still come from the world's own key.
  s.EnterWorld("World 01", "World 01-2");
  EXPECT_EQ(s.mainScene, "World 01");
  EXPECT_EQ(s.spawnScene, "World 01-2");
  EXPECT_EQ(s.loadScene, "World 01-2");
  EXPECT_EQ(s.lives, 1) << "the world's own lives";
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01-2");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01-2");
  EXPECT_EQ(Prefs::GetString("World01-2SpawnFrom"), "point");
}

// The count starts from the stored value, or from 3 when none is stored, and what the holder
// carries is ignored. In the first case 3 - 4 gives -1; starting from the carried 7 would give 3.
TEST_F(StateManagerTest, EachDeathTakesOneLifeFromTheStoredCountWithoutALowerBound) {
  struct Case {
    std::optional<int> stored;  // the world's stored lives; none: never entered
    int carried;                // what the holder still carries from another world
    int deaths;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, 7, 4, -1},  // a fresh world counts down from 3, whatever was carried
      {std::nullopt, 0, 1, 2},
      {1, 7, 4, -3},
      {-2, 3, 1, -3},
      {5, 3, 2, 3},
  };
  StateManager& s = AddHolder();
  for (const Case& c : cases) {
    s.mainScene = "World 02";
    // All cases share one key, so the value left by the case before has to go first.
    Prefs::DeleteKey("World02Lives");
    if (c.stored) Prefs::SetInt("World02Lives", *c.stored);
    s.lives = c.carried;
    // The current count is set to what entering the world would have given, because the cases do
    // not call EnterWorld.
    s.livesCurrent = c.stored.value_or(3);
    for (int i = 0; i < c.deaths; ++i) s.RemoveOneLive();
    const std::string label = "stored " + (c.stored ? std::to_string(*c.stored) : std::string("none")) +
                              ", carried " + std::to_string(c.carried);
    EXPECT_EQ(Prefs::GetInt("World02Lives", 99), c.expected) << label;
    EXPECT_EQ(s.lives, c.expected) << label;
    EXPECT_EQ(s.livesCurrent, c.expected) << label;
  }
}

TEST_F(StateManagerTest, HighestLivesKeepsTheBestCount) {
  struct Case {
    std::optional<int> stored;
    int lives;
    int expected;
  };
  // A missing record is not the same as 0: with nothing stored, -1 lives are saved as the best,
  // although 0 would have beaten them. A stored 5 survives a finish with 3.
  const Case cases[] = {{2, 2, 2}, {2, 3, 3}, {std::nullopt, 2, 2}, {std::nullopt, -1, -1}, {5, 3, 5}};
  StateManager& s = AddHolder();
  s.mainScene = "World 01";
  for (const Case& c : cases) {
    Prefs::DeleteKey("World01HighestLives");
    if (c.stored) Prefs::SetInt("World01HighestLives", *c.stored);
    s.lives = c.lives;
    s.HighestLivesSave();
    EXPECT_EQ(Prefs::GetInt("World01HighestLives", -99), c.expected)
        << "stored " << (c.stored ? std::to_string(*c.stored) : "none") << ", lives " << c.lives;
  }
}

TEST_F(StateManagerTest, WorldReachedOnlyGrows) {
  struct Case {
    std::optional<int> stored;
    const char* mainScene;
    std::optional<int> expected;
  };
  // The number ends at the dash, so World 12-1 counts as 12. A name without a world number counts
  // as 0, which neither lowers a stored 3 nor creates a record where there was none.
  const Case cases[] = {
      {4, "World 03", 4},
      {4, "World 05", 5},
      {std::nullopt, "World 01", 1},
      {std::nullopt, "World 12-1", 12},
      {3, "Main Menu", 3},             // no world number: counts as 0
      {std::nullopt, "W1", std::nullopt},
  };
  StateManager& s = AddHolder();
  for (const Case& c : cases) {
    Prefs::DeleteKey("WorldReached");
    if (c.stored) Prefs::SetInt("WorldReached", *c.stored);
    s.mainScene = c.mainScene;
    s.WorldReachedSave();
    if (c.expected) {
      EXPECT_EQ(Prefs::GetInt("WorldReached", -99), *c.expected) << c.mainScene;
    } else {
      EXPECT_FALSE(Prefs::HasKey("WorldReached")) << c.mainScene;
    }
  }
}

TEST_F(StateManagerTest, StoredScenesOfAnotherWorldFallBackToTheFirstScene) {
  struct Case {
    const char* load;
    const char* spawn;
    const char* expectedLoad;  // nullptr: reset to the world's first scene
  };
  // The load and spawn scenes are judged as a pair. World 01-2 with a spawn in World 03-1 resets
  // both to World 01, although the load scene alone would have been fine.
  const Case cases[] = {
      {"World 01-2", "World 01", "World 01-2"},
      {"World 01-Bonus", "World 01-2", "World 01-Bonus"},  // a bonus scene of the world
      {"Main Menu", "World 01", nullptr},
      {"Sandbox", "Sandbox", nullptr},
      {"World 02", "World 02", nullptr},
      {"World 01-2", "World 03-1", nullptr},  // respawning in another world is as wrong
      {"", "World 01", nullptr},
  };
  StateManager& s = AddHolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    Prefs::SetString("World01loadScene", c.load);
    Prefs::SetString("World01spawnScene", c.spawn);
    // Created anew for each case, so a warning from an earlier one cannot satisfy the check below.
    engine::LogCapture log;
    s.EnterWorld("World 01");
    const std::string load = c.expectedLoad ? c.expectedLoad : "World 01";
    EXPECT_EQ(s.loadScene, load);
    EXPECT_EQ(Prefs::GetString("World01loadScene"), load) << "the sound value is written back";
    if (!c.expectedLoad) {
      EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01");
    }
    // Compares both ways: the warning has to appear when the scenes were reset and be absent when
    // they were kept.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "not scenes of that world"), c.expectedLoad == nullptr);
  }
}

TEST_F(StateManagerTest, SceneNameWithoutWorldNumberIsReportedByName) {
  engine::LogCapture log;
  // A name without a number gives 0 and a warning that quotes the name, so the wrong scene can be
  // found from the log. The leading zero in World 07 does not matter.
  EXPECT_EQ(StateManager::WorldNumber("Main Menu"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'Main Menu'"));
  EXPECT_EQ(StateManager::WorldNumber("World 07"), 7);
}

TEST_F(StateManagerTest, OnlyBlanksAreRemovedFromKeys) {
  StateManager& s = AddHolder();
  // Keys drop the blanks, so World01 and World 01 lead to the same record: the 1 saved under one
  // name replaces the 3 held under the other.
  s.mainScene = "World01";
  s.lives = 1;
  s.SaveLive();
  s.mainScene = "World 01";
  s.lives = 3;
  s.GetLive();
  EXPECT_EQ(s.lives, 1) << "World 01 and World01 share their keys";

  // Blanks inside the number go too, giving the key World01-2SpawnPointIdx. A tab is not a blank
  // here and stays in the text.
  s.loadScene = "World 0 1-2";
  s.spawnPointIdx = 4;
  s.SaveSpawn();
  EXPECT_EQ(Prefs::GetInt("World01-2SpawnPointIdx", -1), 4);
  EXPECT_EQ(StateManager::RemoveBlanks("A\tB C"), "A\tBC");
}

TEST_F(StateManagerTest, SecondHolderDestroysItselfAndLeavesTheFirstAlone) {
  StateManager& first = AddHolder();
  // These values differ from what a new holder would set itself, so a second holder that overwrote
  // the first would be noticed.
  first.mainScene = "World 03";
  first.lives = -2;
  runtime_->scene().SetName("Main Menu");
  StateManager& second = AddHolder();
  EXPECT_EQ(StateManager::Instance.get(), &first);
  // Taken while the copy still exists. The copy removes itself during the next frame, after which
  // this reference is false and the second variable must not be used.
  engine::EntityRef secondEntity(&second.entity());
  runtime_->Frame(0.02f);
  EXPECT_FALSE(secondEntity) << "the copy is gone after the frame";
  ASSERT_TRUE(StateManager::Instance);
  EXPECT_EQ(first.mainScene, "World 03");
  EXPECT_EQ(first.lives, -2);
}

}  // namespace
}  // namespace game
