// Traps on flat ground with the shipped player and trap templates.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/BrickBlock.h"
#include "game/pipes_traps/BrickFallingTrap.h"
#include "game/pipes_traps/GroundFallingTrap.h"
#include "game/pipes_traps/GroundSplittingTrap.h"
#include "game/pipes_traps/PlatformBreakingTrap.h"
#include "game/pipes_traps/PlatformFallingTrap.h"
#include "game/pipes_traps/SpikeTrap.h"
#include "tests/game/level/GoalWorld.h"

namespace game::testing {
namespace {

using engine::BodyType;
using engine::Vec2;

// The entity must carry a Rigidbody2D, since the pointer is dereferenced as it comes.
engine::Rigidbody2D& BodyOf(engine::Entity& e) { return *e.GetComponent<engine::Rigidbody2D>(); }

TEST(TrapsTest, FallingGroundAndPlatformsFallOnlyUnderAStandingPlayer) {
  struct Case {
    const char* what;
    // Points from the trap's side, so a player on top gives {0, -1}; the player's own contact
    // tests see the same landing as {0, 1}. Of the five rows one falls, which shows that both the
    // tag and the direction must fit.
    Vec2 normal;  // as the trap sees it
    const char* tag;
    bool falls;
  } cases[] = {
      {"player standing on it", {0, -1}, "Player", true},
      {"player from the side", {1, 0}, "Player", false},
      {"player from the other side", {-1, 0}, "Player", false},
      {"player below it", {0, 1}, "Player", false},
      {"enemy standing on it", {0, -1}, "Enemy", false},
  };
  for (const char* trap : {"GroundFallingTrap", "PlatformFallingTrap"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(trap) + ": " + c.what);
      // A fresh world for each pair of trap and case, because a trap that has fallen stays dynamic
      // and would spoil the next row.
      GoalWorld g;
      engine::Entity* e = g.harness().Spawn(trap, {20, 5, 0});
      g.Steps(1);
      ASSERT_EQ(BodyOf(*e).bodyType(), BodyType::Static);
      engine::Entity& other = g.scene().CreateEntity("Other");
      other.SetTag(c.tag);
      // Cast to the common base so that one pointer can hold either trap. If the first lookup
      // finds nothing, the cast keeps the null and the second lookup fills it.
      auto* behaviour = static_cast<engine::Behaviour*>(e->GetComponent<GroundFallingTrap>());
      if (!behaviour) behaviour = e->GetComponent<PlatformFallingTrap>();
      behaviour->OnCollisionEnter(GoalWorld::From(other, c.normal));
      EXPECT_EQ(BodyOf(*e).bodyType(), BodyType::Static) << "a contact that only began does not count";
      // Sent after the begin report on purpose: the body must still be static up to here, so a
      // fall can only be put down to the lasting contact.
      behaviour->OnCollisionStay(GoalWorld::From(other, c.normal));
      EXPECT_EQ(BodyOf(*e).bodyType(), c.falls ? BodyType::Dynamic : BodyType::Static);
    }
  }
}

TEST(TrapsTest, APlayerLandingOnFallingGroundFallsWithIt) {
  GoalWorld g;
  engine::Entity* trap = g.harness().Spawn("PlatformFallingTrap", {20, 3, 0});
  g.Steps(1);
  g.PlacePlayer(20, 4.2f);
  // Read without a further step: the standing contact must have been handled by the time
  // PlacePlayer returns.
  EXPECT_EQ(BodyOf(*trap).bodyType(), BodyType::Dynamic);
  g.Steps(10);
  EXPECT_LT(trap->transform().position().y, 3.0f);
}

TEST(TrapsTest, TheBreakingPlatformFallsApartWhileThePlayerIsOnIt) {
  GoalWorld g;
  // The player already inside its sensor when the trap starts fires it at the first step.
  engine::Entity* trap = g.harness().Spawn("PlatformBreakingTrap", {g.movement().GetPosition().x, -0.2f, 0});
  g.Steps(2);
  auto& breaking = *trap->GetComponent<PlatformBreakingTrap>();
  EXPECT_TRUE(breaking.GetBroken());
  // The whole platform's collider goes off and the two halves, which have bodies of their own,
  // turn dynamic.
  EXPECT_FALSE(trap->GetComponent<engine::BoxCollider2D>()->enabled);
  EXPECT_EQ(BodyOf(*trap->FindChild("Left")).bodyType(), BodyType::Dynamic);
  EXPECT_EQ(BodyOf(*trap->FindChild("Right")).bodyType(), BodyType::Dynamic);

  // The counterpart in a world of its own, with the trap far from the player: after 20 steps the
  // halves must still be static, with the left one at its resting height, 0.25 above the spawn
  // point.
  GoalWorld quiet;
  engine::Entity* alone = quiet.harness().Spawn("PlatformBreakingTrap", {30, 5, 0});
  quiet.Steps(20);
  EXPECT_EQ(BodyOf(*alone->FindChild("Left")).bodyType(), BodyType::Static);
  EXPECT_NEAR(alone->FindChild("Left")->transform().position().y, 5.25f, 1e-4f);
}

TEST(TrapsTest, TheGlidingPlatformWalksThePlayerOffForGood) {
  GoalWorld g;
  g.harness().Spawn("PlatformGlidingTrap", {20, 3, 0});
  g.Steps(1);
  g.PlacePlayer(20, 4.2f);
  EXPECT_TRUE(g.movement().GetIsAutomaticWalk());
  EXPECT_TRUE(g.movement().GetInputFreezed());
  EXPECT_NEAR(g.movement().GetVelocity().x, -10.05f, 1e-3f);
  // Pushes right, against the walk to the left, so input that still counted would show in the
  // speed.
  g.harness().Axis("Horizontal", 1);  // the player's input no longer counts
  g.Steps(60);
  EXPECT_NEAR(g.movement().GetVelocity().x, -10.05f, 1e-3f) << "still walking after leaving the platform";
  // 60 steps of 0.02 s at 10.05 units a second are about 12 units, which takes the player from x =
  // 20 to about 8.
  EXPECT_LT(g.movement().GetPosition().x, 10.0f);
}

TEST(TrapsTest, AHiddenSpikeShowsAtThePlayersFirstTouch) {
  GoalWorld g;
  engine::Entity* shown = g.harness().Spawn("SpikeTrap", {30, 0, 0});
  engine::Entity* hidden = g.harness().Spawn("SpikeTrapHidden", {40, 0, 0});
  g.Steps(1);
  // Hidden means that the sprite renderer is switched off; the entity and its collider stay in
  // play, which is why the spike can still be touched.
  auto visible = [](engine::Entity* e) -> bool { return e->GetComponentInChildren<engine::SpriteRenderer>()->enabled; };
  EXPECT_TRUE(visible(shown));
  EXPECT_FALSE(visible(hidden));
  engine::Entity& ghost = g.scene().CreateEntity("Ghost");
  ghost.SetTag("Enemy");
  // The enemy's touch is checked before the player's, while the spike is still hidden, since the
  // player's touch shows it.
  hidden->GetComponent<SpikeTrap>()->OnCollisionEnter(GoalWorld::From(ghost, {1, 0}));
  EXPECT_FALSE(visible(hidden));
  // A real touch: the spike shows, and its "Trap" tag kills.
  g.PlacePlayer(40, 1.5f);
  EXPECT_TRUE(visible(hidden));
  EXPECT_TRUE(g.World().respawning());
}

TEST(TrapsTest, TheSplittingGroundOpensOneUnitEachSideOnce) {
  GoalWorld g;
  engine::Entity* trap = g.harness().Spawn("GroundSplittingTrap", {12, -4, 0});
  g.Steps(1);
  engine::Entity& left = *trap->FindChild("Left");
  engine::Entity& right = *trap->FindChild("Right");
  // Both starting points are read before the player sets off, because the halves move as soon as
  // the trap fires.
  const float lx = left.transform().position().x, rx = right.transform().position().x;
  g.harness().Axis("Horizontal", 1);
  auto& splitting = *trap->GetComponent<GroundSplittingTrap>();
  for (int i = 0; i < 200 && !splitting.GetCallOnlyOne(); ++i) g.Steps(1);
  ASSERT_TRUE(splitting.GetCallOnlyOne());
  // At 0.02 s a step the halves move 0.3 units: 0.3, 0.6, 0.9, and the fourth step would give 1.2.
  // The check for exactly 1 therefore also proves that the last step is cut short.
  g.Steps(4);  // 1 unit at 15 units a second: 1/15 s
  EXPECT_NEAR(left.transform().position().x, lx - 1, 1e-4f);
  EXPECT_NEAR(right.transform().position().x, rx + 1, 1e-4f);
  // A second trigger by hand. If it opened the ground again, the 20 steps that follow would be
  // enough to move each half a further unit.
  splitting.OnTriggerEnter(*g.PlayerEntity().GetComponent<engine::Collider>());
  g.Steps(20);
  EXPECT_NEAR(left.transform().position().x, lx - 1, 1e-4f) << "never further, never back";
  EXPECT_NEAR(right.transform().position().x, rx + 1, 1e-4f);
}

TEST(TrapsTest, BricksFallOnThePlayerWalkingUnderThem) {
  GoalWorld g;
  engine::Entity* trap = g.harness().Spawn("BrickFallingTrap", {14, 0, 0});
  g.Steps(1);
  g.harness().Axis("Horizontal", 1);
  engine::Entity& detector = *trap->FindChild("Detector");
  // The detector switching itself off is the sign that the trap has fired; the bricks' tags are
  // read only after that.
  for (int i = 0; i < 200 && detector.activeSelf(); ++i) g.Steps(1);
  ASSERT_FALSE(detector.activeSelf());
  for (BrickBlock* b : trap->FindChild("Brick")->GetComponentsInChildren<BrickBlock>())
    EXPECT_EQ(b->tag(), "Platform/Falling");
  for (int i = 0; i < 100 && !g.World().respawning(); ++i) g.Steps(1);
  EXPECT_TRUE(g.World().respawning()) << "a falling brick landing on the player kills";
}

TEST(TrapsTest, APlatformTriggeredBrickTrapWaitsForAPlatformFirst) {
  GoalWorld g;
  engine::Entity* trap = g.harness().Spawn("BrickFallingTrap", {40, 0, 0});
  auto& bricks = *trap->GetComponent<BrickFallingTrap>();
  // Set before the first step, so the trap never runs a step in its ordinary mode, where the
  // player alone fires it.
  bricks.platformTrigger = true;
  g.Steps(1);
  engine::Entity& player = g.PlayerEntity();
  engine::Entity& lift = g.scene().CreateEntity("Lift");
  lift.SetTag("Platform");
  // Far from the trap at x = 40, so that no real contact mixes with the three calls made by hand.
  lift.transform().SetPosition({80, 5, 0});
  engine::Collider& liftBox = lift.AddComponent<engine::BoxCollider2D>();
  engine::Entity& detector = *trap->FindChild("Detector");

  bricks.OnTriggerStay(*player.GetComponent<engine::Collider>());
  EXPECT_TRUE(detector.activeSelf()) << "the player alone does not fire it";
  // The platform's call clears the flag and leaves the detector on. The same player call that had
  // no effect before then fires the trap, so the order of the three calls is the point of the
  // test.
  bricks.OnTriggerStay(liftBox);
  EXPECT_FALSE(bricks.platformTrigger);
  EXPECT_TRUE(detector.activeSelf()) << "the platform only arms it";
  bricks.OnTriggerStay(*player.GetComponent<engine::Collider>());
  EXPECT_FALSE(detector.activeSelf());
}

TEST(TrapsTest, AMovingPlatformPassingTheDetectorArmsTheBrickTrap) {
  GoalWorld g;
  engine::Entity* trap = g.harness().Spawn("BrickFallingTrap", {14, 0, 0});
  auto& bricks = *trap->GetComponent<BrickFallingTrap>();
  bricks.platformTrigger = true;
  // A lift as the game moves them: kinematic, reporting contacts with static bodies.
  engine::Entity& lift = g.scene().CreateEntity("Lift");
  lift.SetTag("Platform");
  lift.transform().SetPosition({11, -3, 0});
  auto& body = lift.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(BodyType::Kinematic);
  // Needed because neither side of this pair is dynamic: the lift is kinematic and the detector
  // static.
  body.useFullKinematicContacts = true;
  lift.AddComponent<engine::BoxCollider2D>().size = {1.5f, 0.25f};
  body.SetVelocity({0, 4});
  // The lift rises 0.08 units a step, so 100 steps take it from y = -3 up to 5 at most; being
  // kinematic, it is not stopped by the ground on its way.
  for (int i = 0; i < 100 && bricks.platformTrigger; ++i) g.Steps(1);
  EXPECT_FALSE(bricks.platformTrigger) << "the kinematic lift was seen by the static detector";
  EXPECT_TRUE(trap->FindChild("Detector")->activeSelf());
}

}  // namespace
}  // namespace game::testing
