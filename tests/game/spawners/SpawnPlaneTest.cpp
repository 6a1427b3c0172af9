// The spawn plane releases walkers at its points when the player walks in,
// gives each copy its direction and start velocity, and goes after its last
// wave; the self-removal behaviours clear short-lived entities away.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/Ghost.h"
#include "game/enemies/ObjectMovement.h"
#include "game/player/PlayerMovement.h"
#include "game/spawners/DestroyAfterDelay.h"
#include "game/spawners/DestroyOutOfScreen.h"
#include "game/spawners/SpawnPlane.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

// The tests index this list in release order: [0] is the first point's walker and [2] the first of
// the second wave.
std::vector<game::Ghost*> Ghosts(engine::Scene& s) { return s.FindObjectsOfType<game::Ghost>(); }

// A plane around the standing player; its release points (the template has
// none of its own) are one 3 units up and one more to its left.
engine::Entity& PlaneAroundPlayer(test::PlayerWorld& w, int times = 1) {
  const engine::Vec3 at = w.movement().transform().position();
  engine::Entity* e = w.harness().Spawn("SpawnPlane", {at.x + 1, 2, 0});
  w.scene().CreateEntity("Point", &e->transform()).transform().SetLocalPosition({0, 3, 0});
  w.scene().CreateEntity("Point Left", &e->transform()).transform().SetLocalPosition({-6, 3, 0});
  auto& plane = *e->GetComponent<game::SpawnPlane>();
  plane.times = times;
  plane.directionX = 1;
  plane.initialSpeed = {2, 4};
  return *e;
}

TEST(SpawnPlaneTest, WithOneWaveItReleasesACopyPerPointOnTheStepAfterThePlayerEntersAndGoes) {
  test::PlayerWorld w;
  // Held as a reference because the plane removes itself in the step of its last wave.
  engine::EntityRef plane(&PlaneAroundPlayer(w));
  w.Step();  // the plane starts; the player's arrival is reported after the step
  EXPECT_TRUE(Ghosts(w.scene()).empty());
  w.Step();
  auto ghosts = Ghosts(w.scene());
  ASSERT_EQ(ghosts.size(), 2u);
  EXPECT_FALSE(plane);
  EXPECT_NEAR(ghosts[0]->transform().position().x, w.movement().transform().position().x + 1, 0.2f);

  for (auto* g : ghosts) {
    auto* walker = g->GetComponent<game::ObjectMovement>();
    EXPECT_EQ(walker->directionX, 1);
    EXPECT_TRUE(walker->initialSpeed == (engine::Vec2{2, 4}));
    // The upward speed given was 4. Gravity may already have taken some of it, so the check asks
    // for a rising walker and not for the exact value.
    EXPECT_GT(g->GetComponent<engine::Rigidbody2D>()->velocity().y, 0) << "it started from the speed it was given";
  }
  // The template's own values differ from the 1 and {2, 4} given to the copies, so a write to the
  // shared prototype would show here.
  auto* proto = w.harness().data().templates().Prototype("Ghost")->GetComponent<game::ObjectMovement>();
  EXPECT_EQ(proto->directionX, -1) << "the shared template is never changed";
  EXPECT_TRUE(proto->initialSpeed == (engine::Vec2{0, 0}));
}

TEST(SpawnPlaneTest, WavesComeAtItsPaceWhileThePlayerIsInsideAndTheTimerWaitsOutside) {
  test::PlayerWorld w;
  engine::Entity& e = PlaneAroundPlayer(w, 3);
  auto& plane = *e.GetComponent<game::SpawnPlane>();
  // A point inactive when the plane starts never releases; one moved later releases where it is now.
  auto& sleeping = w.scene().CreateEntity("Sleeping", &e.transform());
  // It is inactive while the plane starts and active before the second wave. If it released too,
  // the total below would be 5, not 4.
  sleeping.SetActive(false);
  w.Steps(2);
  ASSERT_EQ(Ghosts(w.scene()).size(), 2u);
  sleeping.SetActive(true);
  // Child 0 is the template's own point, since the others were added after it. The second wave
  // must start from x 40, not from where the point stood at the start.
  e.transform().GetChild(0)->SetPosition({40, 5, 0});

  w.Steps(25);  // half the wait inside
  const auto home = w.movement().transform().position();
  w.movement().transform().SetPosition({-60, home.y, 0});
  // 100 steps are 2 s, twice the wait, so a timer that ran on outside would have released a wave.
  w.Steps(100);  // outside: no wave, the timer holds
  EXPECT_FALSE(plane.active);
  EXPECT_EQ(Ghosts(w.scene()).size(), 2u);
  w.movement().transform().SetPosition(home);
  // 25 of the 50 steps were spent before leaving. 26 more cover the other 25 and the step after
  // which the return is reported.
  w.Steps(26);
  auto ghosts = Ghosts(w.scene());
  ASSERT_EQ(ghosts.size(), 4u) << "the rest of the wait, then the second wave";
  EXPECT_NEAR(ghosts[2]->transform().position().x, 40, 0.2f);
  // Two of the three waves are spent. One is left, so the plane still exists and the reference to
  // it is valid.
  EXPECT_EQ(plane.times, 1);
}

TEST(SpawnPlaneTest, WithNoWavesLeftItNeverReleasesAndStays) {
  test::PlayerWorld w;
  engine::EntityRef plane(&PlaneAroundPlayer(w, 0));
  // 200 steps are four waits of 1 s with the player inside. The plane goes with the release of its
  // last wave, not because its count is 0.
  w.Steps(200);
  EXPECT_TRUE(plane);
  EXPECT_TRUE(Ghosts(w.scene()).empty());
}

TEST(SelfRemovalTest, AfterADelayOfGameTime) {
  test::Harness h;
  auto& now = h.scene().CreateEntity("Now");
  now.AddComponent<game::DestroyAfterDelay>();
  auto& later = h.scene().CreateEntity("Later");
  later.AddComponent<game::DestroyAfterDelay>().delay = 0.5f;
  engine::EntityRef nowRef(&now), laterRef(&later);
  h.Step();
  EXPECT_FALSE(nowRef) << "a delay of 0 removes it at the end of its first frame";
  h.Step(10);
  // timeScale is shared by the whole process, so it must go back to 1. The check in between is an
  // EXPECT, which lets the test carry on to that line even when it fails.
  engine::Time::timeScale = 0;
  h.Step(100);
  EXPECT_TRUE(laterRef) << "a pause holds the count";
  engine::Time::timeScale = 1;
  // 1 + 10 + 14 steps make 25, exactly 0.5 s of game time, and the entity is still there. The 2
  // steps after that take it past the delay.
  h.Step(14);
  EXPECT_TRUE(laterRef);
  h.Step(2);
  EXPECT_FALSE(laterRef);
}

TEST(SelfRemovalTest, OutOfScreenOnlyAfterItWasSeen) {
  test::Harness h;
  auto& cam = h.scene().CreateEntity("Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  // Returns a reference, not a pointer, because the checks ask whether the entity still exists
  // after its removal.
  auto make = [&](const char* name, float x) {
    auto& e = h.scene().CreateEntity(name);
    e.transform().SetPosition({x, 0, 0});
    e.AddComponent<engine::SpriteRenderer>().sprite = "hazards/fireball_1";
    e.AddComponent<game::DestroyOutOfScreen>();
    return engine::EntityRef(&e);
  };
  engine::EntityRef seen = make("Seen", 0), unseen = make("Unseen", 50);
  h.Step(3);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(unseen) << "never seen yet";
  seen->transform().SetPosition({-50, 0, 0});
  h.Step();
  EXPECT_FALSE(seen);
  // One step in front of the camera is enough to count as seen, so moving it back to x 50 now
  // removes it, where the same place left it alone before.
  unseen->transform().SetPosition({0, 0, 0});
  h.Step();
  unseen->transform().SetPosition({50, 0, 0});
  h.Step();
  EXPECT_FALSE(unseen);
}

}  // namespace
