// The player's speed, skid, jump, air-control, crouch and dash model, step by
// step on flat ground (one 0.02 s physics step per frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using game::PlayerMovement;
using test::PlayerWorld;

constexpr float EPS = 1e-4f;

class PlayerMovementTest : public ::testing::Test {
 protected:
  PlayerWorld w;
  PlayerMovement& pm = w.movement();

  /// Runs n steps and returns the speed after each one.
  std::vector<float> Speeds(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      w.Step();
      out.push_back(pm.GetCurrentSpeedX());
    }
    return out;
  }
  /// Holds right (with or without dash) until the speed reaches `target`.
  void RunUpTo(float target, bool dash) {
    w.Axis("Horizontal", 1);
    if (dash) w.Hold("Dash");
    w.Frame();  // sampled; the next steps use it
    for (int i = 0; i < 200 && pm.GetCurrentSpeedX() < target - EPS; ++i) w.Step();
    ASSERT_NEAR(pm.GetCurrentSpeedX(), target, EPS);
  }
};

TEST_F(PlayerMovementTest, StandingStartWalkThenDashRamps) {
  ASSERT_TRUE(pm.GetIsGrounded());
  w.Axis("Horizontal", 1);
  w.Frame();
  std::vector<float> walk = Speeds(29);
  EXPECT_NEAR(walk[0], 2.0f, EPS);  // a standing start takes the minimum at once
  EXPECT_NEAR(walk[1], 2.14f, EPS);
  EXPECT_NEAR(walk[27], 5.78f, EPS);
  EXPECT_NEAR(walk[28], 5.86f, EPS);  // reached on the 28th step after the first
  EXPECT_NEAR(Speeds(5).back(), 5.86f, EPS) << "without the dash the walking limit holds";
  EXPECT_NEAR(pm.GetVelocity().x, 5.86f, EPS);
  EXPECT_EQ(pm.GetScaleX(), 1.0f);

  w.Hold("Dash");
  w.Frame();  // samples the dash
  // The dash arms after the speed update of its first step; the run speed
  // grows from the next one.
  std::vector<float> run = Speeds(19);
  EXPECT_NEAR(run[0], 5.86f, EPS);
  EXPECT_NEAR(run[1], 6.07f, EPS);
  EXPECT_NEAR(run[17], 9.43f, EPS);
  EXPECT_NEAR(run[18], 9.61f, EPS);
  EXPECT_NEAR(Speeds(3).back(), 9.61f, EPS);
}

TEST_F(PlayerMovementTest, ReleaseFromFullRunStopsIn39StepsWithoutGoingNegative) {
  RunUpTo(9.61f, true);
  w.Axis("Horizontal", 0);
  w.Frame();
  std::vector<float> s = Speeds(40);
  EXPECT_NEAR(s[0], 9.36f, EPS);
  EXPECT_GT(s[37], 0.0f);
  EXPECT_EQ(s[38], 0.0f);
  EXPECT_EQ(s[39], 0.0f);
  EXPECT_EQ(pm.GetVelocity().x, 0.0f);
}

TEST_F(PlayerMovementTest, SkidFromWalkKeepsMovingTheOldWayThenTurns) {
  RunUpTo(5.86f, false);
  w.Axis("Horizontal", -1);
  w.Frame();
  const std::vector<float> expected{5.36f, 5.00f, 4.64f, 4.28f, 3.92f, 3.56f, 3.20f};
  for (size_t i = 0; i < expected.size(); ++i) {
    w.Step();
    EXPECT_NEAR(pm.GetCurrentSpeedX(), expected[i], EPS) << "skid step " << i + 1;
    EXPECT_GT(pm.GetVelocity().x, 0.0f) << "still moving right in skid step " << i + 1;
    EXPECT_EQ(pm.GetScaleX(), -1.0f) << "faces the new way at once";
  }
  w.Step();
  EXPECT_NEAR(pm.GetCurrentSpeedX(), 3.34f, EPS);
  EXPECT_NEAR(pm.GetVelocity().x, -3.34f, EPS);
}

TEST_F(PlayerMovementTest, SkidFromFullRunTakes21StepsAndTurnsAt325) {
  RunUpTo(9.61f, true);
  w.Axis("Horizontal", -1);
  w.Frame();
  int skidSteps = 0;
  for (; skidSteps < 40; ++skidSteps) {
    w.Step();
    if (pm.GetVelocity().x < 0) break;
  }
  EXPECT_EQ(skidSteps + 1, 21);
  EXPECT_NEAR(pm.GetCurrentSpeedX(), 3.25f, EPS);
  EXPECT_NEAR(pm.GetVelocity().x, -3.25f, EPS);
}

// A death during the dash's countdown ends the dash: the countdown leaves the
// screen (it would stand still over the try-again panel) and the dash button
// shows it is off.
TEST_F(PlayerMovementTest, ADeathDuringTheDashCountdownTakesTheCountdownOffTheScreen) {
  RunUpTo(9.61f, true);
  w.Release("Dash");
  w.Frame();
  w.Step();
  ASSERT_TRUE(w.DashPanelActive());
  pm.FreezeAndDie();
  w.Step();
  EXPECT_FALSE(pm.GetIsDashing());
  EXPECT_FALSE(w.DashPanelActive());
  EXPECT_EQ(w.DashButtonSprite(), "ui/undash");
}

TEST_F(PlayerMovementTest, DashCountsDownFiveSecondsAfterReleaseAndKeepsSpeedWhileSteering) {
  RunUpTo(9.61f, true);
  EXPECT_TRUE(pm.GetIsDashing());
  EXPECT_EQ(w.DashButtonSprite(), "ui/dash");
  w.Release("Dash");
  w.Frame();
  w.Step();
  EXPECT_TRUE(w.DashPanelActive());
  EXPECT_EQ(w.DashText(), "speeding...4s");
  EXPECT_NEAR(pm.GetWaitUnDash(), 4.98f, EPS);
  w.Steps(200);
  EXPECT_TRUE(pm.GetIsDashing());
  EXPECT_EQ(w.DashText(), "speeding...0s");
  w.Steps(60);  // past five seconds
  EXPECT_FALSE(pm.GetIsDashing());
  EXPECT_FALSE(w.DashPanelActive());
  EXPECT_EQ(w.DashButtonSprite(), "ui/undash");
  // Over the walking limit with the direction still held, the speed stays.
  EXPECT_NEAR(pm.GetCurrentSpeedX(), 9.61f, EPS);
  w.Hold("Crouch");
  w.Frame();
  w.Step();
  EXPECT_EQ(pm.GetCurrentSpeedX(), 0.0f) << "crouching on the ground stops the player in that step";
}

struct JumpCase {
  const char* name;
  int rampSteps;  // steps of holding right before (and including) the launch step
  bool dash;
  float speedAtJump, jumpSpeedY, up, down;
};

class JumpTableTest : public PlayerMovementTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTableTest, LaunchSpeedAndGravityFactorsFollowTheSpeedAtTheJump) {
  const JumpCase& c = GetParam();
  const int k = c.rampSteps;
  if (k > 0) {
    w.Axis("Horizontal", 1);
    if (c.dash) w.Hold("Dash");
  }
  // Frame 0 samples the input; step i runs in frame i. The jump press is
  // sampled in frame k - 1, so step k (which first updates the speed) launches.
  for (int frame = 0; frame < std::max(k, 1); ++frame) {
    if (frame == std::max(k - 1, 0)) w.Hold("Jump");
    w.Step();
  }
  ASSERT_FALSE(pm.GetIsJumping());
  const float normal = pm.GetNormalGravity();
  w.Step();  // the launch step
  ASSERT_TRUE(pm.GetIsJumping());
  EXPECT_NEAR(pm.GetSpeedXBeforeJump(), c.speedAtJump, EPS);
  EXPECT_NEAR(pm.GetJumpSpeedY(), c.jumpSpeedY, EPS);
  EXPECT_NEAR(pm.GetJumpUpGravity(), c.up, EPS);
  EXPECT_NEAR(pm.GetJumpDownGravity(), c.down, EPS);
  EXPECT_NEAR(pm.GetGravityScale(), normal, EPS) << "normal gravity in the launch step";
  EXPECT_NEAR(pm.GetVelocity().y, c.jumpSpeedY - 9.81f * normal * 0.02f, 1e-3f);
  w.Step();
  EXPECT_NEAR(pm.GetGravityScale(), normal * c.up, EPS) << "rising with the button held";
  w.Release("Jump");
  w.Step();  // samples the release
  w.Step();
  EXPECT_NEAR(pm.GetGravityScale(), normal * c.down, EPS) << "after the release";
}

// From standstill the speed is 2.0 + 0.14 (k - 1) after k steps, up to 5.86 at
// step 29; with the dash it goes on by 0.21 a step to 9.61.
INSTANTIATE_TEST_SUITE_P(
    Speeds, JumpTableTest,
    ::testing::Values(JumpCase{"standstill", 0, false, 0.0f, 17.0f, 0.47f, 1.64f},
                      JumpCase{"below_3_75", 13, false, 3.68f, 17.0f, 0.47f, 1.64f},
                      JumpCase{"above_3_75", 14, false, 3.82f, 17.0f, 0.44f, 1.41f},
                      JumpCase{"walk", 35, false, 5.86f, 17.0f, 0.44f, 1.41f},
                      JumpCase{"below_8_67", 42, true, 8.59f, 17.0f, 0.44f, 1.41f},
                      JumpCase{"above_8_67", 43, true, 8.80f, 19.75f, 0.59f, 2.11f},
                      JumpCase{"full_run", 50, true, 9.61f, 19.75f, 0.59f, 2.11f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovementTest, FallingPastTheApexSwitchesToTheHeavierFactorEvenWithTheButtonHeld) {
  auto* circle = pm.GetComponent<engine::CircleCollider2D>();
  ASSERT_NE(circle, nullptr);
  w.Hold("Jump");
  w.Frame();
  float normal = pm.GetNormalGravity();
  for (int i = 0; i < 200 && pm.GetVelocity().y >= 0; ++i) w.Step();
  EXPECT_TRUE(circle->enabled) << "rising, the circle collider takes side and head contacts";
  w.Step();
  EXPECT_TRUE(pm.GetIsJumping());
  EXPECT_NEAR(pm.GetGravityScale(), normal * 1.64f, EPS);
  w.Frame();
  EXPECT_FALSE(circle->enabled) << "falling, only the feet touch things";
  for (int i = 0; i < 200 && !pm.GetIsGrounded(); ++i) w.Frame();
  w.Frame();
  EXPECT_TRUE(circle->enabled) << "landed";
}

TEST_F(PlayerMovementTest, ASecondStepBeforeTheNextGroundCheckKeepsTheJumpGoing) {
  w.Hold("Jump");
  w.Frame();
  const float normal = pm.GetNormalGravity();
  w.harness().Frames(1, 0.04f);  // the launch step, then a step before any new ground check
  EXPECT_TRUE(pm.GetIsJumping()) << "only a ground check made after the launch can end the jump";
  EXPECT_FALSE(pm.GetIsGrounded());
  EXPECT_NEAR(pm.GetGravityScale(), normal * pm.GetJumpUpGravity(), EPS) << "rising with the button held";
  EXPECT_TRUE(w.animator().GetBool("isJumping"));
  EXPECT_GT(pm.GetVelocity().y, 10.0f);
  w.Step();
  EXPECT_TRUE(pm.GetIsJumping());
}

TEST_F(PlayerMovementTest, HoldingJumpThroughALandingDoesNotJumpAgain) {
  w.Hold("Jump");
  w.Frame();
  for (int i = 0; i < 300 && !(pm.GetIsGrounded() && pm.GetVelocity().y <= 0 && i > 5); ++i) w.Step();
  ASSERT_TRUE(pm.GetIsGrounded());
  w.Steps(20);
  EXPECT_FALSE(pm.GetIsJumping());
  EXPECT_NEAR(pm.GetVelocity().y, 0.0f, 0.05f);
  // A new press jumps again.
  w.Release("Jump");
  w.Frame();
  w.Hold("Jump");
  w.Frame();
  w.Step();
  EXPECT_TRUE(pm.GetIsJumping());
}

struct AirCase {
  const char* name;
  float speed;
  bool dash;
  float plateau;
};

class AirReversalTest : public PlayerMovementTest, public ::testing::WithParamInterface<AirCase> {};

TEST_P(AirReversalTest, PressingAgainstTheMotionInTheAirCannotTurn) {
  const AirCase& c = GetParam();
  RunUpTo(c.speed, c.dash);
  w.Hold("Jump");
  w.Frame();
  w.Step();  // launch (still grounded)
  w.Axis("Horizontal", -1);
  w.Frame();
  ASSERT_FALSE(pm.GetIsGrounded());
  for (int i = 0; i < 10; ++i) {
    w.Step();
    ASSERT_FALSE(pm.GetIsGrounded());
    EXPECT_NEAR(pm.GetCurrentSpeedX(), c.plateau, EPS) << "air step " << i + 1;
    EXPECT_GT(pm.GetVelocity().x, 0.0f);
    EXPECT_EQ(pm.GetScaleX(), 1.0f) << "the facing snaps back to the motion";
  }
}

INSTANTIATE_TEST_SUITE_P(Plateaus, AirReversalTest,
                         ::testing::Values(AirCase{"walk_jump", 5.86f, false, 5.58f},
                                           AirCase{"dash_jump", 9.61f, true, 9.33f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slowing down against the motion in the air, after a jump taken above the
// walk speed without a dash: 0.28 a step down to the walk speed, then the
// slow-down depends on the speed the jump was taken at (0.23 from 6.8 up,
// else 0.16, which the air acceleration of 0.16 cancels).
struct AirSlowCase {
  const char* name;
  int coastSteps;             // steps without input after the dash ran out (from 9.61, 0.25 each, one more with the next frame)
  float speedAtJump;
  std::vector<float> speeds;  // after each air step
};

class AirSlowDownTest : public PlayerMovementTest, public ::testing::WithParamInterface<AirSlowCase> {};

TEST_P(AirSlowDownTest, TheFactorFollowsTheSpeedAtTheJump) {
  const AirSlowCase& c = GetParam();
  RunUpTo(9.61f, true);
  w.Release("Dash");
  w.Frame();
  for (int i = 0; i < 260; ++i) w.Step();  // the dash runs out; the speed is kept
  ASSERT_FALSE(pm.GetIsDashing());
  w.Axis("Horizontal", 0);
  w.Frame();
  for (int i = 0; i < c.coastSteps; ++i) w.Step();
  w.Axis("Horizontal", 1);  // steering again keeps the speed above the walk limit
  w.Hold("Jump");
  w.Frame();
  ASSERT_NEAR(pm.GetCurrentSpeedX(), c.speedAtJump, 1e-3f);
  w.Step();  // launch (still grounded)
  w.Axis("Horizontal", -1);
  w.Frame();
  for (size_t i = 0; i < c.speeds.size(); ++i) {
    w.Step();
    ASSERT_FALSE(pm.GetIsGrounded());
    EXPECT_NEAR(pm.GetCurrentSpeedX(), c.speeds[i], 1e-3f) << "air step " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FromTheJumpSpeed, AirSlowDownTest,
    ::testing::Values(AirSlowCase{"below_6_8", 11, 6.61f, {6.33f, 6.05f, 5.77f, 5.70f, 5.70f, 5.70f}},
                      AirSlowCase{"from_6_8_up", 10, 6.86f, {6.58f, 6.30f, 6.02f, 5.74f, 5.63f, 5.56f, 5.49f, 5.42f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovementTest, CrouchInTheAirDoesNotStopThePlayer) {
  RunUpTo(5.86f, false);
  w.Hold("Jump");
  w.Frame();
  w.Step();
  w.Hold("Crouch");
  w.Frame();
  w.Step();
  EXPECT_TRUE(pm.GetIsCrouching());
  EXPECT_FALSE(pm.GetIsGrounded());
  EXPECT_GT(pm.GetCurrentSpeedX(), 5.0f);
  EXPECT_GT(pm.GetVelocity().x, 5.0f);
}

TEST_F(PlayerMovementTest, MergedInputAddsSourcesSoTwoRightsMoveTwiceAsFast) {
  w.Axis("Horizontal", 1);
  w.Axis("Horizontal", 1, engine::InputSource::Touch);
  w.Frame();
  EXPECT_EQ(pm.GetFaceDirectionX(), 2.0f);
  w.Steps(3);
  EXPECT_NEAR(pm.GetVelocity().x, 2.0f * pm.GetCurrentSpeedX(), EPS);
  w.Axis("Horizontal", -1, engine::InputSource::Touch);
  w.Frame();
  EXPECT_EQ(pm.GetFaceDirectionX(), 0.0f);
}

TEST_F(PlayerMovementTest, ReleaseOnThePadCountsWhileTheOnScreenButtonIsStillHeld) {
  w.Hold("Jump", engine::InputSource::Touch);
  w.Hold("Jump", engine::InputSource::Pad);
  w.Frame();
  w.Step();  // jumps; a new jump now needs a release
  ASSERT_FALSE(pm.GetJumpButtonReleased());
  w.Release("Jump", engine::InputSource::Pad);
  w.Frame();
  EXPECT_TRUE(pm.GetJumpButtonHeld());
  EXPECT_TRUE(pm.GetJumpButtonReleased());
}

}  // namespace

namespace {

// The shipped template's tuning: a standing jump with the button held rises
// about 4 tiles, a full-speed dash jump clears a gap of at least 5.
TEST_F(PlayerMovementTest, ShippedTuningStandingJumpRisesAbout4TilesAndDashJumpClears5) {
  const float groundY = pm.GetPosition().y;
  w.Hold("Jump");
  w.Step();
  float top = groundY;
  for (int i = 0; i < 200; ++i) {
    w.Step();
    top = std::max(top, pm.GetPosition().y);
    if (pm.GetIsGrounded() && i > 5) break;
  }
  const float rise = top - groundY;
  EXPECT_GT(rise, 3.6f);
  EXPECT_LT(rise, 4.4f);
  w.Release("Jump");
  w.Steps(10);

  // Full run, then a jump with the button held: how far until the feet are
  // back at the take-off height.
  RunUpTo(9.61f, true);
  w.Hold("Jump");
  w.Step();
  w.Step();  // launch
  const float x0 = pm.GetPosition().x;
  float x1 = x0;
  for (int i = 0; i < 200; ++i) {
    w.Step();
    if (pm.GetPosition().y <= groundY + 1e-3f && pm.GetVelocity().y <= 0) break;
    x1 = pm.GetPosition().x;
  }
  const float reach = x1 - x0;
  // Centre to centre; the 0.7 wide body may overhang both edges, so the
  // widest gap cleared is about reach + 0.7.
  EXPECT_GE(reach, 5.0f);
  std::printf("[ tuning ] standing jump rise %.2f tiles; full-speed dash jump reach %.2f tiles\n", rise, reach);
}

}  // namespace
