// The scripted motions level objects impose on the player: automatic walk,
// throw, freeze, flag pole and death.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using game::PlayerMovement;
using test::PlayerWorld;

constexpr float EPS = 1e-4f;

// The test framework builds a new fixture for each test, so every test starts with its own settled
// player. The world is declared before the reference because members initialise in declaration
// order.
class ScriptedMotionTest : public ::testing::Test {
 protected:
  PlayerWorld w;
  PlayerMovement& pm = w.movement();
};

// The held right input and the leftward walk pull in opposite directions, so a leak of the frozen
// input would show in the sign of the velocity. The facing is already set after the first step,
// but the velocity follows it only from the second.
TEST_F(ScriptedMotionTest, AutomaticWalkFacesAndWalksFromTheSecondStepWithInputFrozen) {
  w.Axis("Horizontal", 1);  // ignored: input is frozen
  pm.AutomaticWalk(pm.glidWalkSpeedX);
  w.Step();
  EXPECT_EQ(pm.GetVelocity().x, 0.0f) << "no direction yet in the first step";
  EXPECT_EQ(pm.GetScaleX(), -1.0f);
  for (int i = 0; i < 5; ++i) {
    w.Step();
    EXPECT_NEAR(pm.GetVelocity().x, -10.05f, EPS) << "step " << i + 2;
  }
  EXPECT_TRUE(pm.GetInputFreezed());
  EXPECT_EQ(pm.GetFaceDirectionX(), -1.0f);
}

TEST_F(ScriptedMotionTest, AutomaticWalkWithZeroLeavesThePlayerStandingFrozen) {
  pm.AutomaticWalk(0);
  w.Axis("Horizontal", 1);
  w.Steps(5);
  EXPECT_EQ(pm.GetVelocity().x, 0.0f);
  EXPECT_EQ(pm.GetCurrentSpeedX(), 0.0f);
  EXPECT_TRUE(pm.GetInputFreezed());
}

// No direction is held, so the frame that ends the launch step reads a released axis. The next air
// step therefore already slows the throw: 12 - 0.25 = 11.75, then 11.5.
TEST_F(ScriptedMotionTest, ThrowLaunchesNextStepThenFliesAndSlowsUnderAirRules) {
  const float startY = pm.GetPosition().y;
  pm.BeThrown(-12, 8);
  EXPECT_TRUE(pm.GetInputFreezed());
  w.Step();
  EXPECT_EQ(pm.GetVelocity().x, 0.0f) << "no horizontal motion in the launch step";
  EXPECT_GT(pm.GetPosition().y, startY);
  EXPECT_FALSE(pm.GetInputFreezed()) << "input is read again from the next frame";
  EXPECT_EQ(pm.GetScaleX(), -1.0f);
  w.Step();
  EXPECT_NEAR(pm.GetVelocity().x, -11.75f, EPS) << "the first air step already releases by 0.25";
  w.Step();
  EXPECT_NEAR(pm.GetVelocity().x, -11.5f, EPS);
}

TEST_F(ScriptedMotionTest, ThrowFliesAtFullSpeedUntilAFrameReadsTheReleasedInput) {
  pm.BeThrown(-12, 8);
  // A frame of 0.04 s holds two 0.02 s steps: the launch and one air step. Input is sampled only
  // after both, so the air step still runs at the full 12 and the slow-down to 11.75 shows one
  // step later.
  w.harness().Frames(1, 0.04f);  // two physics steps before the frame reads the input
  EXPECT_NEAR(pm.GetVelocity().x, -12.0f, EPS);
  w.Step();
  EXPECT_NEAR(pm.GetVelocity().x, -11.75f, EPS);
}

TEST_F(ScriptedMotionTest, ThrowSteeredAgainstCannotTurnBeforeLanding) {
  pm.BeThrown(-12, 8);
  w.Step();
  // Set after the launch step, the axis is sampled at the end of the next one and first acts in
  // the step after that, hence the two steps before the checks.
  w.Axis("Horizontal", 1);
  w.Step();  // samples the steering
  w.Step();
  EXPECT_LT(pm.GetVelocity().x, 0.0f);
  EXPECT_EQ(pm.GetScaleX(), -1.0f);
}

// Ten steps of walking first give the crouch a speed to cancel, and right stays held throughout.
// The Crouch key is never pressed, so reading the keys during the freeze would end the crouch.
TEST_F(ScriptedMotionTest, AutomaticCrouchPinsTheSpeedWhileFrozenWhateverTheKeysSay) {
  w.Axis("Horizontal", 1);
  w.Steps(10);
  pm.AutomaticCrouch();
  w.Steps(5);
  EXPECT_TRUE(pm.GetIsCrouching()) << "the frozen frame hook does not read the released Crouch key";
  EXPECT_EQ(pm.GetCurrentSpeedX(), 0.0f);
  EXPECT_EQ(pm.GetVelocity().x, 0.0f);
  EXPECT_TRUE(w.animator().GetBool("isCrouching"));
}

TEST_F(ScriptedMotionTest, AutomaticJumpLaunchesStraightUpAndHandsControlBack) {
  pm.AutomaticJump(-5, 12);
  w.Step();
  EXPECT_EQ(pm.GetVelocity().x, 0.0f) << "the facing was zeroed, so the launch is vertical";
  EXPECT_NEAR(pm.GetVelocity().y, 12 - 9.81f * pm.GetNormalGravity() * 0.02f, 1e-3f);
  // The current speed is a magnitude without direction: the -5 is kept as 5 even though the launch
  // has no horizontal velocity. Once right is read, that stored 5 is applied to the right.
  EXPECT_NEAR(pm.GetCurrentSpeedX(), 5.0f, EPS);
  EXPECT_FALSE(pm.GetInputFreezed());
  w.Axis("Horizontal", 1);
  w.Steps(3);  // read; the stored speed then goes right under the air rules
  EXPECT_GT(pm.GetVelocity().x, 5.0f);
}

TEST_F(ScriptedMotionTest, FreezeInMidJumpStopsDeadAndFallsFromRestWithTheHeavierFactor) {
  w.Axis("Horizontal", 1);
  w.Hold("Jump");
  w.Steps(10);
  ASSERT_TRUE(pm.GetIsJumping());
  ASSERT_GT(pm.GetVelocity().y, 0.0f);
  const float normal = pm.GetNormalGravity();
  pm.FreezeInput();
  // Checked before any step, since the freeze clears the velocity at once. The step that follows
  // then starts from rest, so its vertical speed is exactly one step of gravity with the falling
  // factor.
  EXPECT_EQ(pm.GetVelocity(), (engine::Vec2{0, 0}));
  w.Step();
  EXPECT_EQ(pm.GetVelocity().x, 0.0f);
  EXPECT_NEAR(pm.GetGravityScale(), normal * pm.GetJumpDownGravity(), EPS);
  EXPECT_NEAR(pm.GetVelocity().y, -9.81f * normal * pm.GetJumpDownGravity() * 0.02f, 1e-3f);
  // Jump was never released in the input system; the freeze itself makes the player treat it as
  // not held.
  EXPECT_FALSE(pm.GetJumpButtonHeld());
}

TEST_F(ScriptedMotionTest, FlagPoleClimbLiftsOnceAndSlidesJumpOffWithoutClimbDoesNothing) {
  const engine::Vec2 start = pm.GetPosition();
  pm.JumpOffPole();
  EXPECT_FALSE(pm.GetInputFreezed());
  EXPECT_EQ(pm.GetPosition(), start);

  pm.ClimbFlagPole();
  // The repeated call must change nothing: a second lift would put the player 0.5 above the start
  // instead of 0.25.
  pm.ClimbFlagPole();
  EXPECT_NEAR(pm.GetPosition().y, start.y + 0.25f, EPS);
  EXPECT_TRUE(pm.GetIsClimbingFlagPole());
  EXPECT_EQ(pm.body()->bodyType(), engine::BodyType::Kinematic);
  EXPECT_TRUE(w.animator().GetBool("isClimbing"));

  // Lift the player off the ground and let it slide at 5 units a second.
  pm.body()->SetPosition({start.x, start.y + 3});
  w.Step();
  // The height is read after one step, so the measured distance leaves out the placement above.
  // Ten steps at 5 units a second cover 10 * 5 * 0.02 = 1 unit.
  const float y0 = pm.GetPosition().y;
  w.Steps(10);
  EXPECT_NEAR(y0 - pm.GetPosition().y, 10 * 5 * 0.02f, 0.02f);

  const float x = pm.GetPosition().x;
  pm.JumpOffPole();
  EXPECT_NEAR(pm.GetPosition().x, x + 0.8f, EPS);
  EXPECT_FALSE(pm.GetIsClimbingFlagPole());
  EXPECT_FALSE(w.animator().GetBool("isClimbing"));
  EXPECT_EQ(pm.body()->bodyType(), engine::BodyType::Dynamic);
  EXPECT_TRUE(pm.GetIsAutomaticWalk());
  // The automatic walk has no velocity in its first step, so a few steps pass before its speed is
  // checked.
  w.Steps(3);
  EXPECT_NEAR(pm.GetVelocity().x, 5.86f, EPS);
  // Still touching the pole on the way to the castle: no second climb.
  const engine::Vec2 walking = pm.GetPosition();
  pm.ClimbFlagPole();
  EXPECT_FALSE(pm.GetIsClimbingFlagPole());
  EXPECT_EQ(pm.GetPosition(), walking);
  EXPECT_TRUE(pm.GetIsAutomaticWalk());
}

TEST_F(ScriptedMotionTest, DeathMovesThePlayerOffTheLevelLayerAndJumpsStraightUp) {
  w.Axis("Horizontal", 1);
  w.Steps(10);
  pm.FreezeAndDie();
  EXPECT_TRUE(pm.GetIsDying());
  EXPECT_TRUE(pm.GetInputFreezed());
  EXPECT_EQ(pm.entity().layer(), engine::LayerMask::NameToLayer("Falling to Kill Plane"));
  EXPECT_EQ(pm.GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Foreground Effect");
  // Both parts are exact because no step has run yet: the walking speed is dropped and gravity has
  // not touched the 20.
  EXPECT_EQ(pm.GetVelocity(), (engine::Vec2{0, 20}));
  // Either result counts, because an animator that has already taken the transition consumes the
  // trigger and reports the state instead.
  EXPECT_TRUE(w.animator().IsTriggerSet("respawn") || w.animator().currentStateName() == "Death");
  // It falls through the ground it stood on.
  const float y = pm.GetPosition().y;
  w.Steps(100);
  // The slab is only 2 thick, so ending more than 5 below the start means the player passed right
  // through it.
  EXPECT_LT(pm.GetPosition().y, y - 5);
}

TEST_F(ScriptedMotionTest, ADeathOnTheFlagPoleJumpsUpAndFallsBackLikeAnyDeath) {
  const float ground = pm.GetPosition().y;
  pm.ClimbFlagPole();
  // From 3 above the ground, five steps of sliding take off about 0.5. The jump thus starts near
  // 2.5, and a top above 4 can only come from a real rise.
  pm.body()->SetPosition({pm.GetPosition().x, ground + 3});
  w.Steps(5);
  ASSERT_EQ(pm.body()->bodyType(), engine::BodyType::Kinematic);
  pm.FreezeAndDie();
  // The climb left the body kinematic, which gravity does not move, so death has to make it
  // dynamic again for the player to fall back.
  EXPECT_EQ(pm.body()->bodyType(), engine::BodyType::Dynamic);
  float top = pm.GetPosition().y;
  for (int i = 0; i < 100; ++i) {
    w.Step();
    top = std::max(top, pm.GetPosition().y);
  }
  EXPECT_GT(top, ground + 4) << "the death jump still rises";
  EXPECT_LT(pm.GetPosition().y, ground - 5) << "and falls back through the level";
}

TEST_F(ScriptedMotionTest, StompBounceKeepsHorizontalSpeedAndSetsUpward15) {
  w.Axis("Horizontal", 1);
  w.Steps(10);
  const float vx = pm.GetVelocity().x;
  pm.StompBounce();
  // Compared without a step in between, so gravity has not yet reduced the 15 and the horizontal
  // speed must match exactly.
  EXPECT_EQ(pm.GetVelocity(), (engine::Vec2{vx, 15}));
  EXPECT_TRUE(w.Played("stomp"));
}

}  // namespace
