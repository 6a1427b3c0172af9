// The eruption plane throws projectiles from its points while the player
// stands in it, each copy with its own random start velocity and pointing
// along its flight; the projectiles clear themselves away, so a long stay
// keeps the scene bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/Fireball.h"
#include "game/player/PlayerMovement.h"
#include "game/spawners/EruptionMovement.h"
#include "game/spawners/EruptionPlane.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

int CountFireballs(engine::Scene& s) {
  int n = 0;
  for (auto& e : s.entities())
    if (!e->pendingDestroy() && e->GetComponent<game::Fireball>()) ++n;
  return n;
}

// A plane around the standing player, with two release points above it; the
// template has none of its own, so nothing comes out of the plane's centre.
game::EruptionPlane& PlaneAroundPlayer(test::PlayerWorld& w) {
  const engine::Vec3 at = w.movement().transform().position();
  engine::Entity* e = w.harness().Spawn("EruptionPlane", {at.x, 2, 0});
  for (float x : {-2.0f, 2.0f}) w.scene().CreateEntity("Point", &e->transform()).transform().SetLocalPosition({x, 1.5f, 0});
  return *e->GetComponent<game::EruptionPlane>();
}

TEST(EruptionPlaneTest, ThrowsAWavePerPointWhileThePlayerIsInsideWithFreshSpeeds) {
  test::PlayerWorld w;
  game::EruptionPlane& plane = PlaneAroundPlayer(w);
  w.Step();  // the plane starts and sees the player arrive
  w.Step();  // first active step: the first wave
  EXPECT_TRUE(plane.active);
  EXPECT_EQ(CountFireballs(w.scene()), 2);

  std::vector<engine::Vec2> speeds;
  for (auto* m : w.scene().FindObjectsOfType<game::EruptionMovement>()) {
    const engine::Vec2 v = m->initialSpeed;
    EXPECT_TRUE(v.x >= -5 && v.x <= 5 && v.y >= 10 && v.y <= 20) << v.x << ", " << v.y;
    speeds.push_back(v);
  }
  ASSERT_EQ(speeds.size(), 2u);
  EXPECT_FALSE(speeds[0] == speeds[1]) << "each point draws its own speed";
  auto* proto = w.harness().data().templates().Prototype("Fireball");
  EXPECT_TRUE(proto->GetComponent<game::EruptionMovement>()->initialSpeed == (engine::Vec2{0, 0}))
      << "the shared template is never changed";

  // The next wave comes a second later (the first may have landed by then).
  int previous = CountFireballs(w.scene()), nextWave = 0;
  for (int step = 1; step <= 60 && !nextWave; ++step) {
    w.Step();
    const int now = CountFireballs(w.scene());
    if (now > previous) {
      nextWave = step;
      EXPECT_EQ(now - previous, 2);
    }
    previous = now;
  }
  EXPECT_EQ(nextWave, 50);

  // Out of the area (both of the player's colliders): the plane falls quiet.
  w.movement().transform().SetPosition({30, 0.6f, 0});
  w.Steps(3);
  EXPECT_FALSE(plane.active);
  const int before = CountFireballs(w.scene());
  w.Steps(100);
  EXPECT_LE(CountFireballs(w.scene()), before);
}

TEST(EruptionPlaneTest, AProjectilePointsAlongItsFlight) {
  test::Harness h;
  struct Case {
    engine::Vec2 v;
    float degrees;
  } cases[] = {{{0, 10}, 0}, {{10, 0}, -90}, {{-10, 0}, 90}, {{0, 0}, -90}};
  for (const Case& c : cases) {
    engine::Entity* e = h.Spawn("Fireball", {0, 100, 0});
    auto* body = e->GetComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    e->GetComponent<game::EruptionMovement>()->SetInitialSpeed(c.v);
    h.Step();
    EXPECT_NEAR(e->transform().rotation(), c.degrees, 1e-3f) << c.v.x << ", " << c.v.y;
    h.scene().Destroy(e);
  }
}

TEST(EruptionPlaneTest, StaysBoundedOverTenMinutesWithThePlayerStandingInIt) {
  test::PlayerWorld w;
  game::EruptionPlane& plane = PlaneAroundPlayer(w);
  plane.wait = 0.1f;  // the green ball's pace: the hardest case
  // Everything flies off to the right, so the player standing in it survives.
  plane.minInitialSpeedX = 3;
  plane.maxInitialSpeedX = 5;
  for (auto* point : plane.transform().children()) point->SetLocalPosition({2, 1.5f, 0});
  size_t most = 0, atFiveMinutes = 0;
  for (int second = 1; second <= 600; ++second) {
    w.Steps(50);
    most = std::max(most, w.scene().entities().size());
    if (second == 300) atFiveMinutes = w.scene().entities().size();
    if (w.PlayerDied()) break;
  }
  EXPECT_TRUE(plane.active);
  EXPECT_LT(most, 200u);
  EXPECT_LT(w.scene().entities().size(), atFiveMinutes + 30);
}

}  // namespace
