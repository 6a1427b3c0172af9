// The walker: start by proximity, walking, wall turns by tag, ground probes,
// jump and throw requests, and which contact reports it acts on.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/ObjectMovement.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using test::EnemyWorld;

struct Walker {
  engine::Entity* entity;
  game::ObjectMovement* walker;
  engine::Rigidbody2D* body;
};

Walker MakeWalker(EnemyWorld& w, float x, const char* templateName = "Ghost") {
  engine::Entity& e = w.Spawn(templateName, x);
  return {&e, e.GetComponent<game::ObjectMovement>(), e.GetComponent<engine::Rigidbody2D>()};
}

TEST(WalkerTest, StartsWalkingOnceThePlayerIsWithinReachAndPlacesItsProbes) {
  EnemyWorld w;
  Walker g = MakeWalker(w, 10);
  w.PlacePlayer(10 - 14.5f, 0.6f);
  w.Steps(5);
  EXPECT_FALSE(g.walker->canMove);
  EXPECT_NEAR(g.body->velocity().x, 0, 1e-4);
  EXPECT_TRUE(g.walker->isGrounded);

  // Probes under the box's bottom corners, 0.15 below the feet.
  engine::Entity* probe1 = g.entity->FindChild("Ground Check 1");
  engine::Entity* probe2 = g.entity->FindChild("Ground Check 2");
  ASSERT_TRUE(probe1 && probe2);
  EXPECT_NEAR(probe1->transform().position().x - g.entity->transform().position().x, -0.4f, 1e-3);
  EXPECT_NEAR(probe2->transform().position().x - g.entity->transform().position().x, 0.4f, 1e-3);
  EXPECT_NEAR(probe1->transform().position().y - g.entity->transform().position().y, -0.15f, 1e-3);

  w.PlacePlayer(10 - 13.9f, 0.6f);
  w.Steps(3);
  EXPECT_TRUE(g.walker->canMove);
  EXPECT_FLOAT_EQ(g.body->velocity().x, -3.0f);
  // Once on, walking stays on when the player goes away again.
  w.PlacePlayer(-80, 0.6f);
  w.Steps(3);
  EXPECT_TRUE(g.walker->canMove);
}

TEST(WalkerTest, TurnsAtPlatformWallsOnlyAndKeepsPushingAgainstOthers) {
  EnemyWorld w;
  w.Wall(5.0f);                       // tagged "Platform": the walker turns
  w.Wall(15.0f, "Block", "Ground");   // another tag: it keeps pushing
  Walker a = MakeWalker(w, 7);
  Walker b = MakeWalker(w, 17);
  a.walker->canMove = b.walker->canMove = true;
  w.Steps(60);
  EXPECT_FLOAT_EQ(a.walker->directionX, 1.0f);
  EXPECT_FLOAT_EQ(a.entity->transform().localScale().x, -1.0f);  // mirrored to face right
  EXPECT_GT(a.body->velocity().x, 2.9f);
  EXPECT_FLOAT_EQ(b.walker->directionX, -1.0f);
  EXPECT_NEAR(b.entity->transform().position().x, 15.5f + 0.4f, 0.05f);  // pressed against the wall
}

TEST(WalkerTest, ActsOnPlatformReportsWithAxisNormalsOnly) {
  struct Case {
    const char* tag;
    Vec2 normal;
    bool turns;
    bool lands;  // the landing velocity replaces the vertical velocity
  };
  const Case cases[] = {
      {"Platform", {1, 0}, true, false},        {"Platform/Falling", {-1, 0}, true, false},
      {"Goal/Bottom", {-1, 0}, true, false},    {"Goal/Pole", {1, 0}, false, false},
      {"Player", {1, 0}, false, false},         {"Enemy", {-1, 0}, false, false},
      {"Platform", {0.6f, 0.8f}, false, false}, {"Platform", {0, 1}, false, true},
      {"Platform", {0, -1}, false, false},
  };
  for (const Case& c : cases) {
    EnemyWorld w;
    Walker g = MakeWalker(w, 0);
    g.walker->canMove = true;
    g.walker->normalSpeed = {3, 2.5f};
    w.Steps(2);
    g.walker->ResetSpeed();
    g.body->SetVelocity({-3, -4});
    engine::Entity& other = w.scene().CreateEntity("Other");
    other.SetTag(c.tag);
    g.walker->OnCollisionEnter(EnemyWorld::Contact(other, c.normal));
    EXPECT_FLOAT_EQ(g.walker->directionX, c.turns ? 1.0f : -1.0f) << c.tag << " " << c.normal.x << "," << c.normal.y;
    EXPECT_FLOAT_EQ(g.body->velocity().y, c.lands ? 2.5f : -4.0f) << c.tag;
  }
}

TEST(WalkerTest, ThrowsAndJumpsTakeOneStepAndNormalSpeedReturnsOnLanding) {
  EnemyWorld w;
  Walker g = MakeWalker(w, 0);
  g.walker->canMove = true;
  w.Steps(3);
  g.walker->BeThrown(8, 16);
  EXPECT_FLOAT_EQ(g.body->velocity().x, 0.0f);
  EXPECT_FLOAT_EQ(g.walker->directionX, 1.0f);
  w.Step();
  // The vertical velocity in the first step; the step began with the old speed, so
  // the walker moved right at 3 before the throw's speed takes over.
  EXPECT_GT(g.body->velocity().y, 10.0f);
  EXPECT_FLOAT_EQ(g.walker->GetCurrentSpeedX(), 8.0f);
  w.Step();
  EXPECT_FLOAT_EQ(g.body->velocity().x, 8.0f);
  for (int i = 0; i < 200 && g.walker->GetCurrentSpeedX() != 3.0f; ++i) w.Step();
  EXPECT_FLOAT_EQ(g.walker->GetCurrentSpeedX(), 3.0f);
  EXPECT_TRUE(g.walker->isGrounded);

  // A throw straight up keeps the direction; a jump never changes it.
  g.walker->BeThrown(0, 5);
  EXPECT_FLOAT_EQ(g.walker->directionX, 1.0f);
  w.Steps(40);
  g.walker->AutomaticJump(-5, 10);
  w.Step();
  EXPECT_FLOAT_EQ(g.walker->directionX, 1.0f);
  EXPECT_FLOAT_EQ(g.walker->GetCurrentSpeedX(), 5.0f);
}

TEST(WalkerTest, StandingWalkerIsOnlyLiftedByAThrowAndADesignerDirectionScalesTheSpeed) {
  EnemyWorld w;
  Walker idle = MakeWalker(w, 0);
  idle.walker->canMoveAutomatic = false;
  Walker fast = MakeWalker(w, 20);
  fast.walker->canMove = true;
  fast.walker->directionX = -2;
  w.Steps(3);
  EXPECT_FLOAT_EQ(fast.body->velocity().x, -6.0f);

  idle.walker->BeThrown(-8, 16);
  w.Steps(5);
  EXPECT_FLOAT_EQ(idle.body->velocity().x, 0.0f);
  EXPECT_GT(idle.entity->transform().position().y, 0.5f);

  fast.walker->BeThrown(4, 0);
  EXPECT_FLOAT_EQ(fast.walker->directionX, 1.0f);
}

TEST(WalkerTest, ACopyMadeLaterStartsFromWhatItWasGiven) {
  EnemyWorld w;
  w.Steps(10);
  // As a spawner does: a fresh copy, adjusted before its first frame.
  engine::Entity& e = w.Spawn("Ghost", 30, 3);
  auto* walker = e.GetComponent<game::ObjectMovement>();
  walker->SetInitialSpeed({2, 4});
  walker->SetDirectionX(1);
  walker->canMove = true;
  w.Step();
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  EXPECT_FLOAT_EQ(body->velocity().x, 3.0f);
  EXPECT_GT(body->velocity().y, 2.0f);
}

}  // namespace
