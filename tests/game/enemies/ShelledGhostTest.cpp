// The shelled ghost's cycle: stomped still, regrown after 2 s of game time,
// kicked by a stomp or a side touch, rolling into other enemies, stopped.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/ObjectMovement.h"
#include "game/enemies/ParachuteGhost.h"
#include "tests/game/enemies/EnemyWorld.h"

namespace {

using engine::Vec2;
using test::EnemyWorld;

struct Shell {
  engine::Entity* entity;
  game::ParachuteGhost* ghost;
  game::ObjectMovement* walker;
  engine::Rigidbody2D* body;
};

Shell MakeShell(EnemyWorld& w, float x) {
  engine::Entity& e = w.Spawn("ParachuteGhost", x);
  return {&e, e.GetComponent<game::ParachuteGhost>(), e.GetComponent<game::ObjectMovement>(),
          e.GetComponent<engine::Rigidbody2D>()};
}

/// Drops the player onto the entity from a little above it and runs until the bounce.
bool LandOn(EnemyWorld& w, engine::Entity& target, float height) {
  const float x = target.transform().position().x;
  w.PlacePlayer(x, target.transform().position().y + height + 1.2f);
  for (int i = 0; i < 60; ++i) {
    w.Step();
    if (w.movement().GetVelocity().y > 10) return true;
  }
  return false;
}

TEST(ShelledGhostTest, StompStopsItWhereItStandsAndItRegrowsAfterTwoSecondsOfGameTime) {
  EnemyWorld w;
  Shell s = MakeShell(w, 0);
  s.walker->canMove = true;
  w.Steps(10);
  ASSERT_TRUE(LandOn(w, *s.entity, 1.3f));
  EXPECT_TRUE(s.ghost->GetIsShrinking());
  EXPECT_FALSE(s.ghost->GetIsRolling());
  EXPECT_EQ(s.entity->tag(), "Enemy");  // the still tag comes with the next frame
  w.PlacePlayer(-80, 0.6f);
  w.Step();
  EXPECT_EQ(s.entity->tag(), "Enemy/Shrinking");
  EXPECT_EQ(w.LayerName(*s.entity), "Enemy");
  const float x = s.entity->transform().position().x;
  w.Steps(20);
  EXPECT_NEAR(s.entity->transform().position().x, x, 1e-3);  // still: it does not roll

  // Paused, the timer stands still.
  engine::Time::timeScale = 0;
  w.harness().Frames(300);
  engine::Time::timeScale = 1;
  EXPECT_TRUE(s.ghost->GetIsShrinking());

  w.harness().RunSeconds(1.5f);
  EXPECT_TRUE(s.ghost->GetIsShrinking());
  w.harness().RunSeconds(0.6f);
  EXPECT_FALSE(s.ghost->GetIsShrinking());
  EXPECT_EQ(s.entity->tag(), "Enemy");
  EXPECT_FLOAT_EQ(s.walker->GetCurrentSpeedX(), 3.0f);
  w.Steps(2);
  EXPECT_FLOAT_EQ(s.body->velocity().x, 3.0f * s.walker->directionX);
}

TEST(ShelledGhostTest, AStompKicksAStillHelmetTheWayThePlayerFacesAndAnotherStopsIt) {
  EnemyWorld w;
  Shell s = MakeShell(w, 0);
  s.walker->canMove = true;
  w.Steps(3);
  s.ghost->StompedByPlayer();
  s.ghost->StompedByPlayer();  // the player's second collider in the same step
  EXPECT_FALSE(s.ghost->GetIsRolling());
  w.Steps(2);

  w.PlayerEntity().transform().SetLocalScale({-1, 1, 1});  // the player faces left
  s.ghost->StompedByPlayer();
  EXPECT_TRUE(s.ghost->GetIsRolling());
  w.Step();
  s.ghost->StompedByPlayer();  // the same landing, still in touch one step later
  EXPECT_TRUE(s.ghost->GetIsRolling());
  EXPECT_FLOAT_EQ(s.ghost->GetRollDirectionX(), -1.0f);
  w.Step();
  EXPECT_FLOAT_EQ(s.body->velocity().x, -10.0f);
  EXPECT_EQ(s.entity->tag(), "Enemy/Shrinking");  // not lethal yet
  w.harness().RunSeconds(0.16f);
  EXPECT_EQ(s.entity->tag(), "Enemy/Rolling");
  EXPECT_EQ(w.LayerName(*s.entity), "3rd Part Enemy");

  s.ghost->StompedByPlayer();
  EXPECT_FALSE(s.ghost->GetIsRolling());
  EXPECT_FLOAT_EQ(s.ghost->GetWaitTillShrink(), 2.0f);
  w.Steps(2);
  EXPECT_EQ(s.entity->tag(), "Enemy/Shrinking");
  EXPECT_EQ(w.LayerName(*s.entity), "Enemy");
  EXPECT_NEAR(s.body->velocity().x, 0, 1e-4);
}

TEST(ShelledGhostTest, AKickedHelmetRollsEvenIfItsWalkerNeverStarted) {
  EnemyWorld w;
  Shell s = MakeShell(w, 0);
  s.walker->canMoveAutomatic = false;  // placed to stand still
  w.PlacePlayer(-2, 0.6f);
  w.Steps(3);
  s.ghost->StompedByPlayer();
  w.Steps(3);
  EXPECT_NEAR(s.body->velocity().x, 0, 1e-4);
  s.ghost->StompedByPlayer();
  w.Steps(2);
  EXPECT_FLOAT_EQ(s.body->velocity().x, 10.0f);
}

TEST(ShelledGhostTest, AHelmetStoppedRightAfterItsKickStaysHarmless) {
  EnemyWorld w;
  Shell s = MakeShell(w, 0);
  w.Steps(3);
  s.ghost->StompedByPlayer();
  w.Steps(2);
  s.ghost->StompedByPlayer();  // kicked
  w.Steps(3);
  s.ghost->StompedByPlayer();  // stopped 0.06 s later
  w.harness().RunSeconds(0.5f);
  EXPECT_FALSE(s.ghost->GetIsRolling());
  EXPECT_EQ(s.entity->tag(), "Enemy/Shrinking");
  EXPECT_EQ(w.LayerName(*s.entity), "Enemy");
}

TEST(ShelledGhostTest, SideTouchesKickAStillHelmetAwayFromWhoeverTouchedIt) {
  struct Case {
    const char* tag;
    Vec2 normal;  // as seen by the helmet
    bool kicked;
    float direction;
  };
  const Case cases[] = {
      {"Player", {1, 0}, true, 1},        // touched from its left: rolls right
      {"Player", {-1, 0}, true, -1},      // from its right: rolls left
      {"Enemy/Robot", {-1, 0}, true, -1}, // the robot kicks as the player does
      {"Enemy", {1, 0}, false, 1},        {"Player", {0, -1}, false, 1},
      {"Player", {0.6f, 0.8f}, false, 1},
  };
  for (const Case& c : cases) {
    EnemyWorld w;
    Shell s = MakeShell(w, 0);
    w.Steps(3);
    s.ghost->StompedByPlayer();
    w.Steps(2);
    engine::Entity& other = w.scene().CreateEntity("Other");
    other.SetTag(c.tag);
    s.ghost->OnCollisionEnter(EnemyWorld::Contact(other, c.normal));
    EXPECT_EQ(s.ghost->GetIsRolling(), c.kicked) << c.tag << " " << c.normal.x;
    if (c.kicked) {
      EXPECT_FLOAT_EQ(s.ghost->GetRollDirectionX(), c.direction) << c.tag;
      EXPECT_FLOAT_EQ(s.walker->directionX, c.direction);
      EXPECT_FLOAT_EQ(s.walker->GetCurrentSpeedX(), 10.0f);
    }
  }
  // A walking ghost is not kicked by a side touch (the player's own check decides).
  EnemyWorld w;
  Shell s = MakeShell(w, 0);
  w.Steps(3);
  engine::Entity& other = w.scene().CreateEntity("Other");
  other.SetTag("Player");
  s.ghost->OnCollisionEnter(EnemyWorld::Contact(other, {1, 0}));
  EXPECT_FALSE(s.ghost->GetIsRolling());
  EXPECT_FALSE(s.ghost->GetIsShrinking());
}

TEST(ShelledGhostTest, ARollingHelmetKnocksWalkersAndStillHelmetsOffTheLevelWithOneKickSoundEach) {
  EnemyWorld w;
  w.KillPlaneBelow();
  w.Wall(-12);
  Shell s = MakeShell(w, 8);
  engine::Entity& ghost = w.Spawn("Ghost", 2);
  Shell still = MakeShell(w, -4);
  s.walker->canMove = true;
  w.Steps(3);
  still.ghost->StompedByPlayer();
  s.ghost->StompedByPlayer();
  w.Steps(2);
  w.PlayerEntity().transform().SetLocalScale({-1, 1, 1});
  s.ghost->StompedByPlayer();  // kicked left, towards the ghost and the still helmet
  engine::EntityRef ghostRef = &ghost;
  engine::EntityRef stillRef = still.entity;
  for (int i = 0; i < 150 && (ghostRef || stillRef); ++i) w.Step();
  EXPECT_FALSE(ghostRef) << "the walker fell to the kill plane";
  EXPECT_FALSE(stillRef) << "the still helmet fell to the kill plane";
  EXPECT_EQ(w.PlayedBy(*s.entity, "kick"), 2);
  EXPECT_TRUE(s.ghost->GetIsRolling());
}

TEST(ShelledGhostTest, TwoRollingHelmetsThatMeetPlayOneKickEachAndKeepPushing) {
  EnemyWorld w;
  Shell a = MakeShell(w, -3), b = MakeShell(w, 3);
  a.entity->SetName("A");  // sounds are told apart by their source's entity name
  b.entity->SetName("B");
  a.walker->canMove = b.walker->canMove = true;
  w.Steps(3);
  a.ghost->StompedByPlayer();
  b.ghost->StompedByPlayer();
  w.Steps(3);
  a.ghost->StompedByPlayer();  // the player faces right: rolls right
  w.PlayerEntity().transform().SetLocalScale({-1, 1, 1});
  b.ghost->StompedByPlayer();  // rolls left
  w.harness().RunSeconds(1.0f);
  EXPECT_EQ(w.PlayedBy(*a.entity, "kick"), 1);
  EXPECT_EQ(w.PlayedBy(*b.entity, "kick"), 1);
  EXPECT_TRUE(a.ghost->GetIsRolling() && b.ghost->GetIsRolling());
  EXPECT_FLOAT_EQ(a.walker->directionX, 1.0f);
  EXPECT_FLOAT_EQ(b.walker->directionX, -1.0f);
  EXPECT_EQ(w.LayerName(*a.entity), "3rd Part Enemy");
}

TEST(ShelledGhostTest, TwoRollingHelmetsReverseTheirRollDirectionButKeepRolling) {
  EnemyWorld w;
  Shell a = MakeShell(w, 0);
  w.Steps(3);
  a.ghost->StompedByPlayer();
  w.Steps(2);
  a.ghost->StompedByPlayer();  // rolling right (the player faces right)
  ASSERT_FLOAT_EQ(a.ghost->GetRollDirectionX(), 1.0f);
  a.ghost->TouchedByRollingHelmet();
  EXPECT_FLOAT_EQ(a.ghost->GetRollDirectionX(), -1.0f);
  EXPECT_TRUE(a.ghost->GetIsRolling());
  EXPECT_FLOAT_EQ(a.walker->directionX, 1.0f);
  EXPECT_NE(w.LayerName(*a.entity), "Falling to Kill Plane");
}

}  // namespace
