// The shipped layer table, for the pairs the enemies rely on.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "support/Harness.h"

namespace {

// Asks the active table in both directions and is true only if both agree, so a pair enabled one
// way round counts as not meeting. An unknown name is reported here with its text, since its index
// is expected to be 0 or more. The table comes from the active settings, so each test creates its
// Harness first.
bool Meet(const char* a, const char* b) {
  const int la = engine::LayerMask::NameToLayer(a), lb = engine::LayerMask::NameToLayer(b);
  EXPECT_GE(la, 0) << a;
  EXPECT_GE(lb, 0) << b;
  return engine::PhysicsSettings::Active().Collides(la, lb) && engine::PhysicsSettings::Active().Collides(lb, la);
}

TEST(CollisionMatrixTest, EnemiesMeetWhatTheirInteractionsNeed) {
  test::Harness h;  // loads the shipped data/physics.json
  struct Case {
    const char* a;
    const char* b;
    bool meet;
    const char* why;
  };
  const Case cases[] = {
      {"Enemy", "Enemy", false, "walkers pass through each other"},
      {"3rd Part Enemy", "Enemy", true, "a rolling helmet reaches walkers and still helmets; the robot too"},
      {"3rd Part Enemy", "3rd Part Enemy", true, "helmets meet helmets, robots meet robots"},
      {"Enemy", "Ground", true, "walkers stand on the ground"},
      {"Enemy", "Non-Player Detector", true, "walkers stand on their own ledges"},
      {"Player", "Non-Player Detector", false, "the player passes through them"},
      {"Enemy", "Player", true, "stomps and deaths"},
      {"3rd Part Enemy", "Player", true, "a rolling helmet kills, the robot throws"},
      {"Enemy", "Kill Plane", true, "a walker falling off the level is removed"},
      {"Enemy", "Enemy Detector", true, "enemies reveal their hidden blocks"},
      {"Player", "Enemy Detector", false, "the player does not"},
      {"Player Detector", "Enemy", false, "the detector areas ignore enemies"},
      {"Player Detector", "Player", true, "and notice the player"},
      {"Enemy", "Collectible", false, "coins do not stop walkers"},
  };
  // A row that does not match is reported with its reason and the loop goes on, so one run shows
  // every wrong pair.
  for (const Case& c : cases) EXPECT_EQ(Meet(c.a, c.b), c.meet) << c.a << " / " << c.b << ": " << c.why;
}

TEST(CollisionMatrixTest, FallingToKillPlaneMeetsOnlyTheKillPlane) {
  test::Harness h;
  const int falling = engine::LayerMask::NameToLayer("Falling to Kill Plane");
  // Stops the test on an unknown layer, before a negative index could reach the table.
  ASSERT_GE(falling, 0);
  // Covers every slot that has a name, including the falling layer itself: two falling entities
  // must not meet either. "Kill Plane" is the one name for which true is expected.
  for (int layer = 0; layer < engine::PhysicsSettings::kMaxLayers; ++layer) {
    const std::string name = engine::LayerMask::LayerToName(layer);
    if (name.empty()) continue;
    EXPECT_EQ(engine::PhysicsSettings::Active().Collides(falling, layer), name == "Kill Plane") << name;
  }
}

}  // namespace
