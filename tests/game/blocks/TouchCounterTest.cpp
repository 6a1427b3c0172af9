// One touch of an entity, however many of its colliders report it: the effect
// of a touch acts once, and a touch ends only when its last collider leaves.
#include <gtest/gtest.h>

#include "game/blocks/TouchCounter.h"
#include "tests/support/Harness.h"

namespace {

TEST(TouchCounterTest, ATouchLastsUntilItsLastColliderLeavesAndActsOnce) {
  test::Harness h;
  engine::Entity& player = h.scene().CreateEntity("Player");
  engine::Entity& enemy = h.scene().CreateEntity("Enemy");
  game::TouchCounter touches;

  touches.Begin(player);  // box
  touches.Begin(player);  // circle
  touches.Begin(enemy);
  EXPECT_TRUE(touches.Act(player));
  EXPECT_FALSE(touches.Act(player)) << "the second collider of the same touch";
  EXPECT_TRUE(touches.Act(enemy)) << "another entity's touch is its own";

  touches.End(player);  // the circle still touches
  EXPECT_TRUE(touches.Touches(player));
  touches.Begin(player);
  EXPECT_FALSE(touches.Act(player)) << "one collider left and came back while the other stayed";
  touches.End(player);
  touches.End(player);
  EXPECT_FALSE(touches.Touches(player));
  touches.Begin(player);
  EXPECT_TRUE(touches.Act(player)) << "a new touch after every collider left";
}

TEST(TouchCounterTest, AHeldTouchThatEndsAndBeginsAgainIsTheSameTouch) {
  test::Harness h;
  engine::Entity& enemy = h.scene().CreateEntity("Enemy");
  game::TouchCounter touches;
  touches.Begin(enemy);
  EXPECT_TRUE(touches.Act(enemy));

  touches.Hold(true);  // the block bounces away from the enemy and back
  touches.End(enemy);
  EXPECT_FALSE(touches.Touches(enemy));
  touches.Begin(enemy);
  EXPECT_FALSE(touches.Act(enemy));
  touches.Hold(false);
  EXPECT_FALSE(touches.Act(enemy)) << "still touching when the hold ends";

  touches.Hold(true);
  touches.End(enemy);
  touches.Hold(false);  // gone when the hold ends: forgotten
  touches.Begin(enemy);
  EXPECT_TRUE(touches.Act(enemy));
}

}  // namespace
