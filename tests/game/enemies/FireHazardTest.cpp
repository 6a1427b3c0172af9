// The fire bar (proximity start, turning, balls added and removed at its outer
// end), the fire projectiles that burn out after touching a platform, and the
// standing flame's crackle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/Fire.h"
#include "game/enemies/Fireball.h"
#include "game/enemies/Firebar.h"
#include "game/enemies/LavaBubble.h"
#include "game/player/PlayerMovement.h"
#include "support/Harness.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using engine::Vec3;

constexpr float kDegToRad = 3.14159265f / 180.0f;

// A stand-in for the player: only its position matters to the bar.
engine::Entity& MakePlayer(engine::Scene& s, float x) {
  auto& p = s.CreateEntity("Player");
  p.SetTag("Player");
  p.transform().SetPosition({x, 0, 0});
  return p;
}

// Children marked for destruction stay attached until the frame ends, so they are skipped here and
// a removal shows in the count at once. The rest keep their child order, and the tests use the
// index as the ball's place: 0 sits on the pivot, higher ones further out.
std::vector<engine::Entity*> Balls(const game::Firebar& bar) {
  std::vector<engine::Entity*> out;
  for (auto* child : bar.transform().children())
    if (!child->entity().pendingDestroy()) out.push_back(&child->entity());
  return out;
}

// Where ball k of a bar at `pivot` turned by `degrees` should be.
Vec3 BallAt(Vec3 pivot, float degrees, int k) {
  // Balls sit 0.5 apart, so ball 5 is 2.5 from the pivot. At 0 degrees the bar points straight up
  // and positive angles turn it counter-clockwise: at 90 degrees ball 2 lies 1 unit to the left of
  // the pivot.
  const float a = degrees * kDegToRad, r = 0.5f * static_cast<float>(k);
  return {pivot.x - r * std::sin(a), pivot.y + r * std::cos(a), 0};
}

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST(FirebarTest, StartsTheFrameAfterThePlayerComesNearThenTurnsAt75DegreesASecond) {
  test::Harness h;
  engine::Entity& player = MakePlayer(h.scene(), 40);
  engine::Entity* e = h.Spawn("Firebar", {20, 5, 0});
  ASSERT_TRUE(e);
  auto& bar = *e->GetComponent<game::Firebar>();
  h.Step();
  ASSERT_EQ(Balls(bar).size(), 6u) << "the template carries six balls";
  for (int k = 0; k < 6; ++k) ExpectNear(Balls(bar)[k]->transform().position(), BallAt({20, 5, 0}, 0, k), "at rest");

  h.Step(10);
  EXPECT_FALSE(bar.canMove) << "the player is 20 units away";
  EXPECT_FLOAT_EQ(e->transform().rotation(), 0);

  // The 14 units are measured along x alone; with the 5 units of height the straight-line distance
  // would be about 14.87.
  player.transform().SetPosition({34, 0, 0});  // exactly 14 units
  h.Step();
  EXPECT_TRUE(bar.canMove);
  EXPECT_FLOAT_EQ(e->transform().rotation(), 0) << "the frame that switches it on does not turn it";
  // The bar's kinematic body turns it in the physics steps from the next
  // frame's Update on: one second of game time later it has turned 49 steps.
  h.Step(50);
  // A step lasts 0.02 s, so 75 degrees a second is 1.5 degrees a step, and 49 turning steps give
  // 73.5.
  EXPECT_NEAR(e->transform().rotation(), 75 - 1.5f, 1e-3f);
  for (int k = 0; k < 6; ++k)
    ExpectNear(Balls(bar)[k]->transform().position(), BallAt({20, 5, 0}, 75 - 1.5f, k), "turned with the bar");

  player.transform().SetPosition({100, 0, 0});
  h.Step(50);
  EXPECT_NEAR(e->transform().rotation(), 150 - 1.5f, 1e-3f) << "once started it never stops";
}

TEST(FirebarTest, BallsAreAddedAndRemovedAtTheOuterEnd) {
  test::Harness h;
  engine::Entity* e = h.Spawn("Firebar", {0, 0, 0});
  auto& bar = *e->GetComponent<game::Firebar>();
  // The count is written to the field before the first step, while the template still carries six
  // balls; the bar must apply it when it starts.
  bar.numberOfBalls = 2;
  bar.canMove = true;
  bar.rotateSpeed = 90;
  // At 90 degrees a second each step turns 1.8 degrees, so the 50 steps after the starting one
  // make 90.
  h.Step(51);  // started, then turned 90 degrees
  ASSERT_EQ(Balls(bar).size(), 2u);
  const float angle = e->transform().rotation();
  // The reference reads as false once its entity is gone, so it can still be tested at the end,
  // when a plain pointer would dangle.
  engine::EntityRef inner(Balls(bar)[1]);

  bar.SetNumberOfBalls(5);
  auto balls = Balls(bar);
  ASSERT_EQ(balls.size(), 5u);
  EXPECT_EQ(balls[1], inner.get()) << "inner balls keep their places";
  // No step runs between the change and this check, so new balls must be placed along the already
  // turned bar immediately.
  for (int k = 2; k < 5; ++k) ExpectNear(balls[k]->transform().position(), BallAt({0, 0, 0}, angle, k), "new ball");

  struct Case {
    int to;
    size_t left;
  } cases[] = {{3, 3}, {0, 0}, {-2, 0}};
  // The cases run in order on the same bar, from 5 to 3, to 0, then to -2, which must act like 0.
  // The step lets the destruction finish, so the raw child count can be used.
  for (const Case& c : cases) {
    bar.SetNumberOfBalls(c.to);
    h.Step();
    EXPECT_EQ(bar.transform().childCount(), static_cast<int>(c.left)) << "to " << c.to;
  }
  EXPECT_FALSE(inner) << "removed with the rest";
}

TEST(FirebarTest, TwoChangesInOneFrameLeaveTheLastCount) {
  test::Harness h;
  engine::Entity* e = h.Spawn("Firebar", {0, 0, 0});
  auto& bar = *e->GetComponent<game::Firebar>();
  h.Step();
  // The six balls are only marked here and are still children during the next call. If that call
  // counted them, it would see more than two and add none, and the step would leave the bar empty.
  bar.SetNumberOfBalls(0);
  bar.SetNumberOfBalls(2);  // the balls being removed are not counted
  h.Step();
  EXPECT_EQ(bar.transform().childCount(), 2);
}

TEST(FirebarTest, ItsBallsKillThePlayerTheyReach) {
  test::PlayerWorld w(true);
  const engine::Vec3 at = w.movement().transform().position();
  // The bar starts upright and needs 90 degrees, about 60 steps at 1.5 each, to point left at the
  // player 2 units away, so 200 steps are ample.
  w.harness().Spawn("Firebar", {at.x + 2, at.y, 0});  // six balls reach 2.5 units from the pivot
  for (int i = 0; i < 200 && !w.PlayerDied(); ++i) w.Step();
  EXPECT_TRUE(w.PlayerDied());
}

class BurnOutTest : public ::testing::TestWithParam<std::pair<const char*, float>> {};

TEST_P(BurnOutTest, GoesAfterItsDelayFromTheFirstPlatformContactOnly) {
  const auto [templateName, delay] = GetParam();
  test::Harness h;
  auto& platform = h.scene().CreateEntity("Ground");
  platform.SetTag("Platform");
  auto& block = h.scene().CreateEntity("Block");
  block.SetTag("Untagged");
  engine::Entity* e = h.Spawn(templateName, {0, 50, 0});
  ASSERT_TRUE(e);
  engine::EntityRef shot(e);
  // Hands the report straight to each behaviour on the projectile, without physics. It carries no
  // contact points, so only the other entity can decide the reaction.
  auto touch = [&](engine::Entity& other) {
    engine::Collision c;
    c.entity = &other;
    for (auto* b : e->GetComponents<engine::Behaviour>()) b->OnCollisionEnter(c);
  };
  h.Step();
  touch(block);
  // 30 steps are 0.6 s, longer than either delay, so a burn-out wrongly started by the block would
  // have ended by now.
  h.Step(30);
  EXPECT_TRUE(shot) << "a contact with something that is not a platform does nothing";

  touch(platform);
  // 0.25 s is 12.5 steps and rounds to 13; 0.15 s is 7.5 and rounds to 8. The projectile must
  // survive one step less than that and be gone on the last.
  const int frames = static_cast<int>(std::lround(delay / 0.02f));
  h.Step(frames - 2);
  touch(platform);  // does not put the end off
  h.Step(1);
  EXPECT_TRUE(shot);
  h.Step(1);
  EXPECT_FALSE(shot);
}

INSTANTIATE_TEST_SUITE_P(FireProjectiles, BurnOutTest,
                         ::testing::Values(std::pair{"Fireball", 0.25f}, std::pair{"LavaBubble", 0.15f}));

TEST(FireProjectileTest, AFireballDroppedOnTheGroundBurnsOut) {
  test::Harness h;
  auto& ground = h.scene().CreateEntity("Ground");
  ground.SetTag("Platform");
  ground.SetLayer(engine::LayerMask::NameToLayer("Ground"));
  ground.transform().SetPosition({0, -1, 0});
  ground.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType::Static);
  ground.AddComponent<engine::BoxCollider2D>().size = {20, 2};
  engine::EntityRef shot(h.Spawn("Fireball", {0, 1, 0}));
  // 40 steps are 0.8 s; less the 0.25 s burn-out, that leaves 0.55 s for the fall to the ground's
  // top at y = 0.
  h.Step(40);
  EXPECT_FALSE(shot);
}

TEST(FireTest, CracklesOnceWhenItAppears) {
  test::Harness h;
  engine::Entity* e = h.Spawn("Fire", {3, 0, 0});
  ASSERT_TRUE(e);
  // Running on for 0.4 s lets a repeated crackle show up in the count.
  h.Step(20);
  auto played = h.audio().PlayedClips(e->name());
  EXPECT_EQ(std::count(played.begin(), played.end(), std::string("fire")), 1);
}

}  // namespace
