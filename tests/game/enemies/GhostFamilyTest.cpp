// The ghost family and the enemy base's shared reactions: squash on a stomp,
// flip and fall on a rolling helmet, growth from a mushroom, the spiked
// ghost's jumps, the seal ghost's rise and the flying one's fall.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/FlyingMirro.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/ObjectMovement.h"
#include "game/enemies/RocketGhost.h"
#include "game/enemies/SealGhost.h"
#include "game/enemies/SpikedGhost.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using test::EnemyWorld;

// Each test spawns enemies into a fresh EnemyWorld, provokes them and reads the outcome from their
// components. The provocation is either physical, with the player placed nearby and the world
// stepped, or a direct call such as StompedByPlayer or TouchedByRollingHelmet. Layers, flags and
// velocities can be checked straight after a direct call, while animator states are read after one
// more step. Where an exact hop matters, the body's velocity is zeroed or saved first, so that
// gravity and walking do not blur the sum.
TEST(GhostFamilyTest, ALandingSquashesAGhostThatLetsEverythingThroughAndGoesAfterHalfASecond) {
  for (const char* kind : {"Ghost", "RocketGhost"}) {
    EnemyWorld w;
    engine::Entity& g = w.Spawn(kind, 0);
    // A collider on a child stays on: only the enemy's own colliders switch off.
    engine::Entity& child = w.scene().CreateEntity("Feelers", &g.transform());
    auto& childBox = child.AddComponent<engine::BoxCollider2D>();
    childBox.isTrigger = true;
    w.Steps(3);
    w.PlacePlayer(0, 2.5f);
    bool bounced = false;
    // Leaving the loop at the first upward speed above 10 puts the checks below in the step of the
    // bounce itself, while the ghost still exists. Sixty steps are only the limit for a landing
    // that never comes.
    for (int i = 0; i < 60 && !bounced; ++i) {
      w.Step();
      bounced = w.movement().GetVelocity().y > 10;
    }
    ASSERT_TRUE(bounced) << kind;
    EXPECT_EQ(w.PlayedCount("stomp"), 1) << kind;
    EXPECT_FALSE(w.PlayerDied());
    EXPECT_FALSE(g.GetComponent<engine::BoxCollider2D>()->enabled);
    EXPECT_TRUE(childBox.enabled);
    auto* body = g.GetComponent<engine::Rigidbody2D>();
    EXPECT_TRUE(body->freezePositionX && body->freezePositionY && body->freezeRotation);
    w.Step();
    EXPECT_EQ(g.GetComponent<engine::Animator>()->currentStateName(), "Squashed");

    engine::EntityRef ref = &g;
    // The step above took 0.02 s, so this reaches about 0.46 s after the landing and the next run
    // about 0.56 s. The two checks thus enclose the half second from both sides.
    w.harness().RunSeconds(0.44f);
    EXPECT_TRUE(ref) << kind;
    w.harness().RunSeconds(0.1f);
    EXPECT_FALSE(ref) << kind;
  }
}

TEST(GhostFamilyTest, TouchedFromTheSideAGhostKillsThePlayer) {
  EnemyWorld w;
  engine::Entity& g = w.Spawn("Ghost", 3);
  // Switched on by hand, so the ghost walks at once. At its speed of 3 it covers up to 3.6 units
  // in the 60 steps below, enough to reach the player 3 units away.
  g.GetComponent<game::ObjectMovement>()->canMove = true;
  w.PlacePlayer(0, 0.6f);
  for (int i = 0; i < 60 && !w.PlayerDied(); ++i) w.Step();
  EXPECT_TRUE(w.PlayerDied());
}

TEST(GhostFamilyTest, ARollingHelmetFlipsEnemiesOffTheLevelAndEveryHitHopsAgain) {
  EnemyWorld w;
  engine::Entity& g = w.Spawn("Ghost", 0);
  w.Steps(3);
  auto* body = g.GetComponent<engine::Rigidbody2D>();
  auto* ghost = g.GetComponent<game::Ghost>();
  // Neither of these two reactions may move a plain ghost to another layer, which is why the layer
  // is checked before the helmet hits it.
  ghost->TouchedByStarman();
  ghost->HitBelowByBlock();
  EXPECT_EQ(w.LayerName(g), "Enemy");

  // With the velocity at zero and no step between the two hits, gravity cannot interfere: the
  // first gives 0 + 3 = 3 and the second 3 + 3 = 6. A hit that set the speed instead of adding to
  // it would leave 3.
  body->SetVelocity({0, 0});
  ghost->TouchedByRollingHelmet();
  EXPECT_EQ(w.LayerName(g), "Falling to Kill Plane");
  EXPECT_EQ(g.GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Foreground Effect");
  EXPECT_FLOAT_EQ(body->velocity().y, 3.0f);
  ghost->TouchedByRollingHelmet();
  EXPECT_FLOAT_EQ(body->velocity().y, 6.0f);
  w.Step();
  EXPECT_EQ(g.GetComponent<engine::Animator>()->currentStateName(), "Flipped");
  EXPECT_TRUE(g.GetComponent<engine::SpriteRenderer>()->flipY);
  w.Steps(20);
  EXPECT_LT(g.transform().position().y, -0.5f) << "it falls through the ground";
}

TEST(GhostFamilyTest, AGhostEatsASuperMushroomOnceAndGrows) {
  EnemyWorld w;
  engine::Entity& g = w.Spawn("Ghost", 0);
  w.Steps(2);
  engine::Entity& mushroom = w.scene().CreateEntity("Mushroom");
  mushroom.SetTag("Super Mushroom");
  auto* ghost = g.GetComponent<game::Ghost>();
  // The contact is handed over directly because the mushroom has no collider and could never touch
  // the ghost through physics.
  ghost->OnCollisionEnter(EnemyWorld::Contact(mushroom, {1, 0}));
  EXPECT_TRUE(ghost->isGrowing);
  // Destruction is only pending at this point, so the reference can still be read. It must not be
  // used after the step below.
  EXPECT_TRUE(mushroom.pendingDestroy());
  w.Step();
  EXPECT_EQ(g.GetComponent<engine::Animator>()->currentStateName(), "BigWalk");
  EXPECT_FLOAT_EQ(g.GetComponent<engine::BoxCollider2D>()->size.y, 1.7f);
  // Grown, it is still squashed by a stomp.
  ghost->StompedByPlayer();
  EXPECT_TRUE(ghost->GetIsSquashed());
}

TEST(GhostFamilyTest, SpikedGhostJumpsOnThePlayersJumpOnlyWhenArmedNearAndOnGround) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("SpikedGhost", 0);
  auto* spiked = e.GetComponent<game::SpikedGhost>();
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  e.GetComponent<game::ObjectMovement>()->canMoveAutomatic = false;  // jumps on the spot
  w.PlacePlayer(-2.5f, 0.6f);
  w.Steps(5);
  // The defaults never arm it.
  w.Hold("Jump");
  w.Steps(3);
  w.Release("Jump");
  EXPECT_FALSE(spiked->canJump);
  EXPECT_LT(body->velocity().y, 1.0f);
  w.Steps(60);  // the player's own jump lands again

  spiked->canJumpAutomatic = true;
  w.PlacePlayer(-2.5f, 0.6f);
  w.Steps(3);
  EXPECT_TRUE(spiked->canJump);
  // Pressed through the touch source this time, so the ghost has to react to a jump from there as
  // well as from the default source.
  w.Hold("Jump", engine::InputSource::Touch);
  w.Steps(2);
  // The jump uses up canJump. A ghost that kept it set could jump again without having landed.
  EXPECT_FALSE(spiked->canJump);
  EXPECT_GT(body->velocity().y, 5.0f);
  // In the air it does not re-arm, however near the player is.
  w.Steps(3);
  EXPECT_FALSE(spiked->canJump);
  w.Release("Jump", engine::InputSource::Touch);
  // The wait ends as soon as the flag returns, since the exact length of the flight does not
  // matter here.
  for (int i = 0; i < 120 && !spiked->canJump; ++i) w.Step();
  EXPECT_TRUE(spiked->canJump) << "re-armed back on the ground";

  // Out of reach it stays disarmed.
  spiked->canJump = false;
  // The loop above left the ghost armed, so the flag was cleared by hand. With canJumpAutomatic
  // still on and the ghost on the ground, distance is the one condition that fails.
  w.PlacePlayer(-20, 0.6f);
  w.Steps(5);
  EXPECT_FALSE(spiked->canJump);
}

TEST(GhostFamilyTest, SealGhostRisesForGoodOnceThePlayerEntersItsArea) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("SealGhost", 0);
  auto* seal = e.GetComponent<game::SealGhost>();
  w.Steps(10);
  EXPECT_FALSE(seal->GetIsFlying());
  EXPECT_NEAR(e.transform().position().y, 0, 0.05f);
  w.PlacePlayer(1.2f, 0.6f);  // inside its sensor, clear of its body
  w.Steps(3);
  EXPECT_TRUE(seal->GetIsFlying());
  // Taking the player far out of the area shows that the rise does not depend on the player
  // staying there.
  w.PlacePlayer(-40, 0.6f);
  w.Steps(30);
  EXPECT_TRUE(seal->GetIsFlying());
  EXPECT_GT(e.transform().position().y, 2.0f);
  EXPECT_GT(e.GetComponent<engine::Rigidbody2D>()->velocity().y, 5.0f);
}

TEST(GhostFamilyTest, FlyingMirroHoversUntilStompedThenFallsOutOfTheLevel) {
  EnemyWorld w;
  engine::Entity& e = w.Spawn("FlyingMirro", 0, 4);
  auto* body = e.GetComponent<engine::Rigidbody2D>();
  w.Steps(20);
  EXPECT_NEAR(e.transform().position().y, 4, 1e-3);
  // The body hovers while remaining dynamic, so SetVelocity and the gravity scale of 2 set by the
  // stomp can act on it without a change of body type.
  EXPECT_EQ(body->bodyType(), engine::BodyType::Dynamic);
  body->SetVelocity({0, 0});
  auto* mirro = e.GetComponent<game::FlyingMirro>();
  mirro->StompedByPlayer();
  EXPECT_EQ(w.LayerName(e), "Falling to Kill Plane");
  EXPECT_FLOAT_EQ(body->gravityScale(), 2.0f);
  EXPECT_FLOAT_EQ(body->velocity().y, 3.0f);
  w.Step();
  // Gravity has already changed the 3 from the first stomp, so the repeated report is compared
  // with the saved value. If it counted as a new stomp, the result would be vy + 3.
  float vy = body->velocity().y;
  mirro->StompedByPlayer();  // the same landing, reported again in the next step
  EXPECT_FLOAT_EQ(body->velocity().y, vy);
  w.Steps(5);
  vy = body->velocity().y;
  mirro->StompedByPlayer();  // a later stomp
  EXPECT_FLOAT_EQ(body->velocity().y, vy + 3.0f);
  w.Steps(60);
  EXPECT_LT(e.transform().position().y, -1.0f);
}

}  // namespace
