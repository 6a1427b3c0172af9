// The dragonfly's lunge, the cat block's drop, the cloud's and the false
// star's monster faces and the poisonous mushroom's start.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/CatThwomp.h"
#include "game/enemies/CloudEvil.h"
#include "game/enemies/Dragonfly.h"
#include "game/enemies/PoisonousMushroom.h"
#include "game/enemies/StarmanTroll.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using test::EnemyWorld;

TEST(OtherEnemiesTest, DragonflyHangsThenLungesOnceAtWhereThePlayerWas) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("Dragonfly", 0, 4);
  auto* fly = e.GetComponent<game::Dragonfly>();
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  w.Steps(20);
  EXPECT_EQ(body->bodyType(), engine::BodyType::Kinematic);
  EXPECT_NEAR(e.transform().position().y, 4, 1e-4);

  w.PlacePlayer(-2, 0.6f);  // into the detector, left of the dragonfly
  w.Step();
  EXPECT_EQ(body->bodyType(), engine::BodyType::Dynamic);
  // With its detector switched off the dragonfly cannot be set off again, which keeps the lunge to
  // a single one.
  EXPECT_FALSE(e.FindChild("Detector")->activeSelf());
  EXPECT_FLOAT_EQ(fly->directionX, 1.0f);
  EXPECT_FLOAT_EQ(e.transform().localScale().x, 1.0f);
  // The distance is the dragonfly's position minus the player's, 0 - (-2) = 2, so it points away
  // from the player and the push has to use its negative.
  EXPECT_NEAR(fly->distance.x, 2.0f, 0.05f);
  w.Step();
  // (0, 5), pushed by -distance × 40 for one step, then gravity.
  EXPECT_LT(body->velocity().x, -1.0f);
  EXPECT_GT(body->velocity().y, 0.0f);
  w.Steps(60);
  EXPECT_LT(e.transform().position().x, -0.5f);
}

TEST(OtherEnemiesTest, OneWayDragonflyIgnoresAPlayerLeftOfItsDetectorAndFacesOneOnItsLeft) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("Dragonfly", 0, 4);
  auto* fly = e.GetComponent<game::Dragonfly>();
  fly->leftOneWay = true;
  w.Steps(3);
  // This is nearer the middle than the x = -2 that set off the dragonfly in the test above, so it
  // is the one-way setting that keeps it hanging.
  w.PlacePlayer(-1, 0.6f);
  w.Steps(3);
  EXPECT_EQ(e.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::BodyType::Kinematic);
  EXPECT_TRUE(e.FindChild("Detector")->activeSelf());
  // The player leaves first, so that its return at x = 1 is a new overlap and not the old one
  // continuing.
  w.PlacePlayer(-40, 0.6f);
  w.Steps(3);
  w.PlacePlayer(1, 0.6f);  // a later overlap, right of the detector
  w.Step();
  EXPECT_EQ(e.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::BodyType::Dynamic);
  // The sign follows the dragonfly's x minus the player's: 0 - 1 is negative, so it is mirrored,
  // where a player on the left gave 1.
  EXPECT_FLOAT_EQ(fly->directionX, -1.0f);
  EXPECT_FLOAT_EQ(e.transform().localScale().x, -1.0f);
}

TEST(OtherEnemiesTest, CatBlockHangsUntilThePlayerPassesUnderItThenDropsGrown) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("CatThwomp", 0, 5);
  auto* cat = e.GetComponent<game::CatThwomp>();
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  w.Steps(20);
  EXPECT_EQ(body->bodyType(), engine::BodyType::Static);
  EXPECT_FALSE(cat->isGrowing);
  // An enemy passing under it does not bring it down.
  engine::Entity& ghost = w.Spawn("Ghost", 0.8f);
  // The trigger is reported by hand, so the check does not depend on the ghost's collider really
  // reaching the detector.
  cat->OnTriggerEnter(*ghost.GetComponent<engine::Collider>());
  w.Step();
  EXPECT_FALSE(cat->isGrowing);
  EXPECT_EQ(body->bodyType(), engine::BodyType::Static);
  // The player is about to stand on the same spot. A ghost left there could kill it, and the last
  // check would pass without the block.
  w.scene().Destroy(&ghost);
  w.PlacePlayer(0.8f, 0.6f);
  w.Step();
  EXPECT_TRUE(cat->isGrowing);
  EXPECT_EQ(body->bodyType(), engine::BodyType::Dynamic);
  EXPECT_FALSE(e.FindChild("Detector")->activeSelf());
  for (int i = 0; i < 60 && !w.PlayerDied(); ++i) w.Step();
  EXPECT_TRUE(w.PlayerDied()) << "it came down on the player's head";
}

TEST(OtherEnemiesTest, CloudAndFalseStarTurnIntoMonstersOnThePlayersFirstTouch) {
  for (const char* kind : {"CloudEvil", "StarmanTroll"}) {
    EnemyWorld w;
    engine::Entity& e = w.Spawn(kind, 0, 2);
    auto* animator = e.GetComponent<engine::Animator>();
    w.Steps(2);
    engine::Entity& ghost = w.Spawn("Ghost", 20);
    // Asking for the base type lets one loop body serve both kinds. The ghost itself stands 20
    // units away; only the report says that it touched.
    e.GetComponent<game::Enemy>()->OnCollisionEnter(EnemyWorld::Contact(ghost, {1, 0}));
    EXPECT_FALSE(animator->GetBool("isMonster")) << kind;
    // The real touch: the player lands on it.
    w.PlacePlayer(0, 4.0f);
    w.Steps(30);
    EXPECT_TRUE(animator->GetBool("isMonster")) << kind;
    EXPECT_TRUE(w.PlayerDied()) << kind << " is tagged to kill on any touch";
    // The flag alone does not show that the animator acted on it, so the state is checked too.
    // Testing both names for both kinds avoids a branch.
    EXPECT_NE(animator->currentStateName(), "Cloud");
    EXPECT_NE(animator->currentStateName(), "Star");
  }
}

TEST(OtherEnemiesTest, PoisonousMushroomStartsWithItsVelocityWhenItStarts) {
  EnemyWorld w;
  w.Steps(5);
  engine::Entity& e = w.Spawn("PoisonousMushroom", 0, 0.1f);
  // Set after spawning but before the first step, because the mushroom hands this velocity to its
  // body when it starts.
  e.GetComponent<game::PoisonousMushroom>()->initialVelocity = {2, 6};
  w.Step();
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  EXPECT_NEAR(body->velocity().x, 2.0f, 0.05f);
  // One step of gravity has already slowed the rise from 6, hence a lower bound and not an exact
  // value.
  EXPECT_GT(body->velocity().y, 5.0f);
}

}  // namespace
