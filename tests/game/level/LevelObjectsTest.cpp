// Checkpoints, the kill plane, the level's text panels and the advert
// controller, in a level built by the fixture.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Text.h"
#include "game/level/CheckpointFlag.h"
#include "game/level/KillPlane.h"
#include "game/level/UpdateInfo1.h"
#include "game/level/UpdateInfo2.h"
#include "tests/game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::Prefs;

// Calls the level objects' contact handlers with hand-made contacts, or moves the player past a
// flag, then checks the saved progress, the entities left in the scene and the panels' text. SetUp
// leaves a builder in extraBuild_ that adds two flags, a kill plane, the text panels and a tagged
// player, so a test enters a world before it looks for them. Entities are looked up by name again
// after a reload, since those of the earlier scene are gone. Checks come after one or two frames,
// because removals, loads and component starts take effect there.
class LevelObjectsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    extraBuild_ = [this](engine::Scene& s) {
      engine::Entity* points = s.Find("Spawn Points");
      // Counting starts at 1, so child 0 of the spawn points gets no flag. "Checkpoint 2" refers
      // to child 2, which is why touching it is expected to store index 2, while a fresh world
      // stores 0.
      for (int i = 1; i <= 2; ++i) {
        auto& flag = s.CreateEntity("Checkpoint " + std::to_string(i));
        flag.AddComponent<CheckpointFlag>().spawnPoint = &points->transform().GetChild(i)->entity();
      }
      auto& plane = s.CreateEntity("Kill Plane");
      plane.AddComponent<engine::BoxCollider2D>().isTrigger = true;
      plane.AddComponent<KillPlane>();
      auto& hud = s.CreateEntity("Info Panel");
      auto& info1 = hud.AddComponent<UpdateInfo1>();
      info1.worldText = &s.CreateEntity("World Text", &hud.transform()).AddComponent<engine::Text>();
      info1.livesText = &s.CreateEntity("Lives Text", &hud.transform()).AddComponent<engine::Text>();
      // The complete panel's text panel starts when the panel is first shown.
      auto* complete = WorldOf(s).completePanel.get();
      auto& info2 = complete->AddComponent<UpdateInfo2>();
      info2.infoText = &s.CreateEntity("Info Text", &complete->transform()).AddComponent<engine::Text>();
      // The player here is a bare tagged box with no movement code. It stays where a test puts it,
      // and the flags and the kill plane can tell it from other entities by its tag.
      player_ = &s.CreateEntity("Player");
      player_->SetTag("Player");
      player_->AddComponent<engine::BoxCollider2D>();
    };
  }
  static WorldManager& WorldOf(engine::Scene& s) { return *s.FindObjectOfType<WorldManager>(); }
  engine::Entity* Find(const char* name) { return runtime_->scene().Find(name); }
  // Builds the collision by hand, with an entity and a collider but no contact points, and passes
  // it straight to the flag. The frame afterwards lets a taken flag disappear before the caller
  // looks for it. The flag must still be standing, as the lookup is dereferenced unchecked.
  void Touch(const char* flagName, engine::Entity& who) {
    engine::Collision c;
    c.entity = &who;
    c.collider = who.GetComponent<engine::Collider>();
    Find(flagName)->GetComponent<CheckpointFlag>()->OnCollisionEnter(c);
    Frame();
  }
  // Takes a path such as "Info Panel/World Text". The entity and its text must exist, because
  // neither lookup is checked for null.
  std::string Text(const char* path) { return Find(path)->GetComponent<engine::Text>()->text; }

  engine::Entity* player_ = nullptr;
};

TEST_F(LevelObjectsTest, CheckpointsOnlyMoveTheSpawnForward) {
  EnterWorld("World 01");
  auto& enemy = runtime_->scene().CreateEntity("Ghost");
  enemy.SetTag("Enemy");
  enemy.AddComponent<engine::BoxCollider2D>();
  Touch("Checkpoint 2", enemy);
  EXPECT_NE(Find("Checkpoint 2"), nullptr) << "only the player takes a checkpoint";
  EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx"), 0);

  // The later flag is touched first on purpose: index 2 is stored, and touching flag 1 afterwards
  // must not bring it back to 1. Both flags vanish all the same, so a flag can be used up without
  // moving the spawn.
  Touch("Checkpoint 2", *Find("Player"));
  Touch("Checkpoint 1", *Find("Player"));
  EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx"), 2);
  EXPECT_EQ(Find("Checkpoint 1"), nullptr);
  EXPECT_EQ(Find("Checkpoint 2"), nullptr);
}

// A jump over the flag takes it like a touch, as long as the player passes its
// x within a jump's reach above its top; passing out of reach, or only walking
// up to the flag's x and back, leaves it standing.
TEST_F(LevelObjectsTest, JumpingOverACheckpointTakesIt) {
  struct Case {
    const char* what;
    std::vector<engine::Vec3> path;  // the player's places, one per physics step or two
    bool taken;
  };
  // With the flag at x = 5, the jump crosses it between 4.8 and 5.4 at height 3 and takes it. The
  // second path also crosses x = 5, from 4 to 6, but at height 6. The third turns back at 4.9 and
  // so does not reach the flag's x.
  const Case cases[] = {
      {"a jump over it", {{4, 2, 0}, {4.8f, 3, 0}, {5.4f, 3, 0}, {6, 2, 0}}, true},
      {"far above it", {{4, 6, 0}, {6, 6, 0}}, false},
      {"up to its x and back", {{4, 2, 0}, {4.9f, 2, 0}, {4, 2, 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::SetInt("World01SpawnPointIdx", 0);  // a fresh start, not from the flag the last case took
    EnterWorld("World 01");
    ASSERT_NE(Find("Checkpoint 1"), nullptr);
    // The player comes from the left, below the flag's top.
    Find("Checkpoint 1")->transform().SetPosition({5, 0, 0});
    // The second flag goes far to the left, behind the starting place at x = -10, so that no path
    // crosses it and the stored index can come from flag 1 alone.
    Find("Checkpoint 2")->transform().SetPosition({-50, 0, 0});
    // Moving from x = -10 to the case's first place at x = 4 stays left of the flag, so a crossing
    // can come from the case's own steps and not from the approach.
    std::vector<engine::Vec3> path = {{-10, -10, 0}};
    path.insert(path.end(), c.path.begin(), c.path.end());
    for (const engine::Vec3& at : path) {
      Find("Player")->transform().SetPosition(at);
      Frame();
      Frame();
    }
    EXPECT_EQ(Find("Checkpoint 1") == nullptr, c.taken);
    EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx"), c.taken ? 1 : 0);
  }
}

TEST_F(LevelObjectsTest, RestartRemovesTheSavedPointsFlagOnly) {
  EnterWorld("World 01");
  Touch("Checkpoint 1", *Find("Player"));
  // A death followed by a restart with no delay reloads the world. The two frames let the load
  // happen and the new scene's objects start before they are inspected.
  World().PlayerRespawn();
  World().RestartWorld(0);
  Frame();
  Frame();
  // Index 1 survives the reload. The rebuilt scene contains both flags again, so flag 1 has to be
  // removed anew from the saved index, while flag 2, still ahead of the player, stays.
  EXPECT_EQ(State().spawnPointIdx, 1);
  EXPECT_EQ(Find("Checkpoint 1"), nullptr);
  EXPECT_NE(Find("Checkpoint 2"), nullptr);
  EXPECT_TRUE(World().FindSpawnPosition() == (engine::Vec3{10, 3, 0}));
}

TEST_F(LevelObjectsTest, KillPlaneRemovesOthersAndReportsThePlayerOnce) {
  EnterWorld("World 01");
  auto* plane = Find("Kill Plane")->GetComponent<KillPlane>();
  auto& coin = runtime_->scene().CreateEntity("Coin");
  coin.AddComponent<engine::BoxCollider2D>();
  // The reference turns false once its entity is destroyed, which a plain pointer could not show.
  // The frame after the contact is needed because the removal is not checked until it has gone
  // through.
  engine::EntityRef coinRef(&coin);
  plane->OnTriggerEnter(*coin.GetComponent<engine::Collider>());
  Frame();
  EXPECT_FALSE(coinRef);

  auto* body = Find("Player")->GetComponent<engine::Collider>();
  plane->OnTriggerEnter(*body);
  plane->OnTriggerEnter(*body);  // the dying player falls through it again
  EXPECT_TRUE(World().respawning());
  // Two contacts cost one life: 3 becomes 2, not 1, because a respawn is already under way at the
  // second. Unlike the coin, the player entity is kept.
  EXPECT_EQ(Prefs::GetInt("World01Lives"), 2);
  EXPECT_NE(Find("Player"), nullptr);
}

TEST_F(LevelObjectsTest, TextPanelsShowTheWorldAndTheLivesLeft) {
  EnterWorld("World 01");
  EXPECT_EQ(Text("Info Panel/World Text"), "WORLD 01");
  EXPECT_EQ(Text("Info Panel/Lives Text"), "3");
  // Three deaths bring the count from 3 to 0. The text is read after the last reload, so it comes
  // from the panel built with the newest scene.
  for (int death = 0; death < 3; ++death) {
    World().PlayerRespawn();
    World().RestartWorld(0);
    Frame();
    Frame();
  }
  EXPECT_EQ(Text("Info Panel/Lives Text"), "0");
  // Zero is not the end of the game. A fourth death gives -1, and the panel shows the minus sign.
  World().PlayerRespawn();
  World().RestartWorld(0);
  Frame();
  Frame();
  EXPECT_EQ(Text("Info Panel/Lives Text"), "-1");

  World().SetNextScene("World 02", 1);
  World().CompleteWorldAlert(0);
  Frame();  // the panel is shown
  Frame();  // and its text panel starts
  EXPECT_EQ(Text("WorldManager/Complete Panel/Info Text"), "You have completed\nWorld 01\nwith -1 lives.");
}

TEST_F(LevelObjectsTest, AdvertControllerIsSingleButEveryCopyRequestsAnInterstitial) {
  EnterWorld("World 01");
  AdsManager* first = AdsManager::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->entity().dontDestroyOnLoad());
  // Clearing the log here leaves out the requests made by the first controller, so the counts of 1
  // below belong to the copy that arrives with the main menu.
  ads_->ClearCalls();
  World().LoadMainMenu();
  Frame();
  Frame();
  EXPECT_EQ(AdsManager::Instance.get(), first);
  EXPECT_EQ(runtime_->scene().FindObjectsOfType<AdsManager>().size(), 1u);
  EXPECT_EQ(CallCount("create interstitial"), 1) << "the copy that went away still asked for one";
  EXPECT_EQ(CallCount("load interstitial"), 1);
  // Finding the prefix at position 0 means that the call starts with it. Those load requests must
  // carry both the content rating and the child flag.
  for (auto& c : ads_->Calls())
    if (c.rfind("load interstitial", 0) == 0) {
      EXPECT_NE(c.find("max_ad_content_rating=G child=1"), std::string::npos) << c;
    }
}

}  // namespace
}  // namespace game::testing
