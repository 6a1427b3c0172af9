// The robot: throws the player and walkers backward from "Throw Pos", never
// helmets, raises its arms for a second of real time, and falls to a rolling helmet.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ObjectMovement.h"
#include "game/enemies/ParachuteGhost.h"
#include "game/enemies/Robot.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using test::EnemyWorld;

// RobotParts gathers the robot's components, and MakeRobot fills it from a spawned entity. The
// tests bring the player, walkers and helmets into contact with the robot, by walking or by a
// contact made by hand, and then check who was moved and whether isThrowing is set. The pointers
// are plain ones and hold only while the robot lives, so the last test watches its removal through
// an EntityRef.
struct RobotParts {
  engine::Entity* entity;
  game::Robot* robot;
  game::ObjectMovement* walker;
  engine::Animator* animator;
};

RobotParts MakeRobot(EnemyWorld& w, float x) {
  engine::Entity& e = w.Spawn("Robot", x);
  return {&e, e.GetComponent<game::Robot>(), e.GetComponent<game::ObjectMovement>(),
          e.GetComponent<engine::Animator>()};
}

TEST(RobotTest, ThrowsThePlayerBackwardFromThrowPosWhicheverWayItWalks) {
  for (float direction : {-1.0f, 1.0f}) {
    EnemyWorld w;
    RobotParts r = MakeRobot(w, 0);
    r.walker->directionX = direction;
    w.Steps(2);
    // The player walks into it from the side it walks towards.
    w.PlacePlayer(direction * 1.2f, 0.6f);
    w.Axis("Horizontal", -direction);
    bool thrown = false;
    for (int i = 0; i < 30 && !thrown; ++i) {
      w.Step();
      thrown = w.movement().GetVelocity().y > 10;
    }
    // The stick is released so that input does not change the speed of the throw checked below.
    w.Axis("Horizontal", 0);
    ASSERT_TRUE(thrown) << direction;
    EXPECT_FALSE(w.PlayerDied());
    EXPECT_GT(w.movement().GetPosition().y, 2.0f) << "it starts from Throw Pos";
    EXPECT_FLOAT_EQ(w.movement().GetCurrentSpeedX(), 8.0f);
    w.Step();
    // The speed of 8 is stored in the step of the throw, but the sideways velocity is checked one
    // step later, once the movement has applied it.
    EXPECT_FLOAT_EQ(w.movement().GetVelocity().x, -direction * 8.0f);
    EXPECT_TRUE(r.animator->GetBool("isThrowing"));
  }
}

TEST(RobotTest, ThrowsWalkersButNeverHelmetsAndRaisesItsArmsEitherWay) {
  struct Case {
    const char* tag;
    bool hasWalker;
    bool thrown;
    bool armsUp;
  };
  const Case cases[] = {
      {"Enemy", true, true, true},          {"Enemy/Robot", true, true, true},
      {"Enemy", false, false, true},        {"Enemy/Shrinking", true, false, false},
      {"Enemy/Rolling", true, false, false}, {"Platform", true, false, false},
  };
  for (const Case& c : cases) {
    EnemyWorld w;
    RobotParts r = MakeRobot(w, 0);
    r.walker->directionX = -1;
    // The cloud stands in as an enemy without an ObjectMovement. It raises the robot's arms but is
    // not moved, so the two effects are checked separately.
    engine::Entity& other = w.Spawn(c.hasWalker ? "Ghost" : "CloudEvil", 10);
    other.SetTag(c.tag);
    w.Steps(2);
    auto* walker = other.GetComponent<game::ObjectMovement>();
    if (walker) walker->canMove = true;
    r.robot->OnCollisionEnter(EnemyWorld::Contact(other, {1, 0}));
    r.robot->OnCollisionEnter(EnemyWorld::Contact(other, {1, 0}));  // a second collider, same step
    // Read before any step, so a height above 2 can only come from being placed at the throw
    // position and not from flight.
    const bool moved = other.transform().position().y > 2.0f;
    EXPECT_EQ(moved, c.thrown) << c.tag;
    if (c.thrown) {
      // The walker pointer is set here, because each case that expects a throw also has a walker.
      // The robot faces -1, so the thrown one must leave towards 1.
      EXPECT_FLOAT_EQ(walker->directionX, 1.0f) << c.tag;
      w.Step();
      EXPECT_GT(other.GetComponent<engine::Rigidbody2D>()->velocity().y, 10.0f);
    }
    w.Step();
    EXPECT_EQ(r.animator->GetBool("isThrowing"), c.armsUp) << c.tag;
  }
}

TEST(RobotTest, ArmsComeDownOneSecondOfRealTimeAfterTheFirstThrow) {
  EnemyWorld w;
  RobotParts r = MakeRobot(w, 0);
  engine::Entity& a = w.Spawn("Ghost", 10);
  engine::Entity& b = w.Spawn("Ghost", 20);
  w.Steps(2);
  r.robot->OnCollisionEnter(EnemyWorld::Contact(a, {1, 0}));
  w.harness().RunSeconds(0.5f);
  r.robot->OnCollisionEnter(EnemyWorld::Contact(b, {1, 0}));
  engine::Time::timeScale = 0;  // real time: a pause does not hold the arms up
  // 33 frames add 0.55 s, which makes 1.05 s since the first throw but only 0.55 s since the
  // second. If the second throw restarted the time, the arms would still be up.
  w.harness().Frames(33, 1.0f / 60);
  EXPECT_FALSE(r.animator->GetBool("isThrowing")) << "the first sequence lowers them";
  engine::Time::timeScale = 1;
}

TEST(RobotTest, ARollingHelmetKnocksTheRobotOffAndAStillOneIsKickedByIt) {
  EnemyWorld w;
  // Without the kill plane a robot knocked off the level would keep falling and its EntityRef
  // would never turn false.
  w.KillPlaneBelow();
  RobotParts r = MakeRobot(w, 4);
  r.walker->canMove = true;
  engine::Entity& shell = w.Spawn("ParachuteGhost", 0);
  auto* ghost = shell.GetComponent<game::ParachuteGhost>();
  shell.GetComponent<game::ObjectMovement>()->canMove = true;
  w.Steps(2);
  ghost->StompedByPlayer();
  // The robot walks into the still helmet and kicks it away, to the left.
  for (int i = 0; i < 100 && !ghost->GetIsRolling(); ++i) w.Step();
  ASSERT_TRUE(ghost->GetIsRolling());
  EXPECT_FLOAT_EQ(ghost->GetRollDirectionX(), -1.0f);
  EXPECT_NEAR(shell.transform().position().y, 0, 0.1f) << "not thrown";

  // Sent back at the robot, the rolling helmet knocks it off the level.
  engine::EntityRef robot = r.entity;
  // On a helmet that is already rolling, this call only reverses the roll direction, here from -1
  // to 1. The walker keeps its own direction, so that is turned separately on the next line.
  ghost->TouchedByRollingHelmet();
  shell.GetComponent<game::ObjectMovement>()->SetDirectionX(1);
  // A freshly kicked helmet becomes dangerous only after a short delay, and this run gives it time
  // to pass.
  w.harness().RunSeconds(0.2f);
  for (int i = 0; i < 150 && robot; ++i) w.Step();
  EXPECT_FALSE(robot);
}

}  // namespace
