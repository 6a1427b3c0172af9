// The lift shaft: the spawner's pace (and the fast pace while the player is in
// its area), platforms removed one frame after their stop, and what riding a
// platform does to the player: carried, free again when stepping off, let off
// alive when the platform goes, never stretched by a scaled platform.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/PatrolVertical.h"
#include "game/player/PlayerMovement.h"
#include "game/spawners/MovingPlatformObjectDetector.h"
#include "game/spawners/MovingPlatformVerticalSpawner.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

constexpr float FRAME = 0.025f;  // 0.525 s = 21 frames, 1.05 s = 42 frames

// Leaves out platforms already marked for removal. The pointers are raw, so a test that keeps a
// platform across frames wraps it in an EntityRef.
std::vector<engine::Entity*> Platforms(engine::Scene& s) {
  std::vector<engine::Entity*> out;
  for (auto* p : s.FindObjectsOfType<game::PatrolVertical>())
    if (!p->entity().pendingDestroy()) out.push_back(&p->entity());
  return out;
}

// Both cases expect the first release after 21 frames. The interval differs from the second one
// on: 42 frames (1.05 s) outside the area, 21 frames (0.525 s) inside.
TEST(LiftSpawnerTest, ReleasesHalfAnIntervalAfterStartingThenAtThePaceOfThePlayersPlace) {
  struct Case {
    bool inside;
    int interval;
    float speed;
  } cases[] = {{false, 42, 0.104f}, {true, 21, 0.208f}};
  for (const Case& c : cases) {
    test::Harness h;
    auto& player = h.scene().CreateEntity("Player");
    player.SetTag("Player");
    auto& body = player.AddComponent<engine::Rigidbody2D>();
    // There is no ground here, so without this the bare player would fall away from the place the
    // case puts it.
    body.SetGravityScale(0);
    player.AddComponent<engine::BoxCollider2D>().size = {0.7f, 0.9f};
    // At x 30 the player is outside the spawner's area but still within the 40 units that keep it
    // working, so both cases release platforms.
    player.transform().SetPosition({c.inside ? 0.0f : 30.0f, c.inside ? 6.0f : 0.0f, 0});
    engine::Entity* e = h.Spawn("MovingPlatformVerticalSpawner", {0, 0, 0});
    ASSERT_TRUE(e);
    auto& spawner = *e->GetComponent<game::MovingPlatformVerticalSpawner>();

    // 20 × 0.025 s is 0.5 s, one frame short of the first release.
    h.Frames(20, FRAME);
    EXPECT_TRUE(spawner.isMoving) << "the player is within 40 units";
    EXPECT_TRUE(Platforms(h.scene()).empty());
    h.Frames(1, FRAME);
    ASSERT_EQ(Platforms(h.scene()).size(), 1u) << "0.525 s after starting";
    engine::EntityRef first(Platforms(h.scene())[0]);
    auto* patrol = first->GetComponent<game::PatrolVertical>();
    EXPECT_TRUE(patrol->canMove);
    EXPECT_EQ(patrol->upStop.get(), spawner.upStop.get());
    EXPECT_FLOAT_EQ(patrol->absSpeed, c.speed) << "the pace is chosen at each release";

    // Stopping one frame short and then adding one pins the interval to the exact frame. By then
    // the first platform has risen about 6.55 units (42 × 0.104 × 1.5, or 21 × 0.208 × 1.5), short
    // of its stop 12 units up, so patrol still points to a live component.
    h.Frames(c.interval - 1, FRAME);
    EXPECT_EQ(Platforms(h.scene()).size(), 1u) << "inside " << c.inside;
    h.Frames(1, FRAME);
    EXPECT_EQ(Platforms(h.scene()).size(), 2u) << "inside " << c.inside;
    EXPECT_FLOAT_EQ(patrol->absSpeed, c.speed) << "platforms on their way change speed too";
    EXPECT_FLOAT_EQ(spawner.absSpeedNow(), c.speed);
  }
}

// The player's box and circle are both in the area (x -1.5 to 1.5); the
// circle leaves first, in the frame of a release: the player is still inside and that
// release keeps the fast pace. The release after the circle has left is slow.
TEST(LiftSpawnerTest, TheFastPaceLastsUntilThePlayersLastColliderLeaves) {
  test::Harness h;
  auto& player = h.scene().CreateEntity("Player");
  player.SetTag("Player");
  player.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
  player.AddComponent<engine::BoxCollider2D>().size = {0.7f, 0.9f};
  auto& circle = player.AddComponent<engine::CircleCollider2D>();
  circle.radius = 0.35f;
  circle.offset = {0.5f, 0};
  player.transform().SetPosition({0.7f, 6, 0});  // box from 0.35, circle from 0.85
  auto& spawner = *h.Spawn("MovingPlatformVerticalSpawner", {0, 0, 0})->GetComponent<game::MovingPlatformVerticalSpawner>();
  h.Frames(21, FRAME);
  ASSERT_EQ(Platforms(h.scene()).size(), 1u);
  ASSERT_FLOAT_EQ(spawner.absSpeedNow(), 0.208f);

  h.Frames(20, FRAME);
  player.transform().SetPosition({1.4f, 6, 0});  // box from 1.05: in; circle from 1.55: out
  h.Frames(1, FRAME);
  ASSERT_EQ(Platforms(h.scene()).size(), 2u) << "released 21 frames after the first";
  EXPECT_FLOAT_EQ(spawner.absSpeedNow(), 0.208f) << "the box is still inside";

  player.transform().SetPosition({3, 6, 0});
  h.Frames(21, FRAME);
  EXPECT_FLOAT_EQ(spawner.absSpeedNow(), 0.104f) << "both gone";
}

TEST(LiftSpawnerTest, PlatformsGoOneFrameAfterTheirStopAndLeaveTheList) {
  test::Harness h;
  auto& player = h.scene().CreateEntity("Player");
  player.SetTag("Player");
  // Outside the area, so the platforms travel at 0.104, the speed the frame count below is worked
  // out from.
  player.transform().SetPosition({30, 0, 0});
  auto& spawner = *h.Spawn("MovingPlatformVerticalSpawner", {0, 0, 0})->GetComponent<game::MovingPlatformVerticalSpawner>();
  h.Frames(21, FRAME);
  engine::EntityRef first(Platforms(h.scene()).at(0));
  auto* patrol = first->GetComponent<game::PatrolVertical>();
  int frames = 0;
  // The cap of 400 ends the loop if the platform does not arrive. About 76.9 frames are expected,
  // so with the tolerance 76 to 78 pass.
  while (!patrol->isAtUpStop && frames < 400) {
    h.Frames(1, FRAME);
    ++frames;
  }
  ASSERT_TRUE(patrol->isAtUpStop);
  EXPECT_GE(first->transform().position().y, 12);
  // 12 units at 0.104 × 1.5 a frame (frames of 0.025 s).
  EXPECT_NEAR(frames, 12 / (0.104 * 1.5), 1.5);
  // The stop was reached in the last frame and the removal comes in this one, so patrol must not
  // be read from here on.
  h.Frames(1, FRAME);
  EXPECT_FALSE(first);
  const size_t before = Platforms(h.scene()).size();
  // One slow interval of 42 frames is long enough for another release. The loop ends at it, so the
  // list is compared just after the spawner has released a platform.
  for (int i = 0; i < 42 && Platforms(h.scene()).size() == before; ++i) h.Frames(1, FRAME);
  ASSERT_GT(Platforms(h.scene()).size(), before) << "another release";
  EXPECT_EQ(spawner.movingPlatforms.size(), Platforms(h.scene()).size()) << "the gone platform left the list";
  for (auto& p : spawner.movingPlatforms) EXPECT_TRUE(p);
}

// A platform standing in the ground with its top at ground level, beside a
// ledge whose top is at 4; the player walks onto it.
struct Ride {
  // The pointers below are plain ones into this world's scene. Once the platform has gone,
  // platform, patrol and detector must not be used.
  test::PlayerWorld w;
  engine::Entity* platform = nullptr;
  game::PatrolVertical* patrol = nullptr;
  game::MovingPlatformObjectDetector* detector = nullptr;
  engine::Entity* ledge = nullptr;

  explicit Ride(engine::Vec3 scale = {1, 1, 1}) {
    engine::Scene& s = w.scene();
    auto& up = s.CreateEntity("Up Stop");
    up.transform().SetPosition({6, 6, 0});
    auto& down = s.CreateEntity("Down Stop");
    down.transform().SetPosition({6, -5, 0});
    ledge = &s.CreateEntity("Ledge");
    ledge->SetTag("Platform");
    ledge->transform().SetPosition({15, 3.5f, 0});
    ledge->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType::Static);
    ledge->AddComponent<engine::BoxCollider2D>().size = {15, 1};  // x 7.5 .. 22.5
    platform = w.harness().Spawn("PatrolVertical", {6, -0.5f, 0});
    platform->transform().SetLocalScale(scale);
    patrol = platform->GetComponent<game::PatrolVertical>();
    detector = platform->GetComponent<game::MovingPlatformObjectDetector>();
    patrol->upStop = &up;
    patrol->downStop = &down;
    patrol->absSpeed = 0.05f;
    // The platform waits until a test sets canMove, so the player can board while its top is level
    // with the ground.
    patrol->canMoveAutomatic = false;
  }
  engine::Entity& player() { return w.movement().entity(); }
  float x() { return player().transform().position().x; }
  float y() { return player().transform().position().y; }
  /// Walks right onto the platform and stops; true once carried.
  bool Board() {
    w.Axis("Horizontal", 1);
    // Steering ends 0.4 short of the platform's centre at x 6, and the 30 steps that follow let
    // the player come to rest. The limit of 200 keeps a blocked player from hanging the test.
    for (int i = 0; i < 200 && x() < 5.6f; ++i) w.Step();
    w.Axis("Horizontal", 0);
    w.Steps(30);
    return detector->IsCarrying(player());
  }
};

TEST(LiftRideTest, ThePlayerRidesUpStepsOffOntoALedgeAndIsFreeAgain) {
  Ride r({1.5f, 1, 1});
  ASSERT_TRUE(r.Board());
  // lossyScale is the scale in the world: it would read 1.5 if the platform's own scale reached
  // the rider.
  EXPECT_NEAR(r.player().transform().lossyScale().x, 1, 1e-4f) << "a scaled platform does not stretch the rider";
  r.patrol->canMove = true;
  const float offset = r.y() - r.platform->transform().position().y;
  // The top is 0.5 above the platform's position. Riding until it reaches 4.4 puts the player's
  // feet above the ledge's top at 4, so it can walk off to the right instead of into the ledge's
  // side.
  while (r.platform->transform().position().y + 0.5f < 4.4f) {
    r.w.Step();
    EXPECT_NEAR(r.y() - r.platform->transform().position().y, offset, 0.05f) << "carried";
  }
  // Turning to face the other way sets the rider's own scale: still not stretched.
  r.w.Axis("Horizontal", -1);
  r.w.Step();
  EXPECT_NEAR(std::fabs(r.player().transform().lossyScale().x), 1, 1e-4f);
  r.w.Axis("Horizontal", 1);
  for (int i = 0; i < 100 && r.x() < 10; ++i) r.w.Step();
  r.w.Axis("Horizontal", 0);
  r.w.Steps(60);
  EXPECT_EQ(r.player().transform().parent(), nullptr) << "free again";
  EXPECT_NEAR(r.y(), 4.5f, 0.1f) << "standing on the ledge";
  EXPECT_EQ(r.ledge->transform().parent(), nullptr) << "static bodies the platform passes are not carried";
}

TEST(LiftRideTest, ARiderIsLetOffAliveWhenThePlatformGoesAndFalls) {
  Ride r;
  // The rider's parent goes while it rides: it is let off at the top of the scene.
  auto& holder = r.w.scene().CreateEntity("Holder");
  r.player().transform().SetParent(&holder.transform(), true);
  ASSERT_TRUE(r.Board());
  // The holder goes after boarding, so when the platform is removed there is no former parent to
  // return to.
  r.w.scene().Destroy(&holder);
  r.patrol->absSpeed = 0.2f;
  r.patrol->canMove = true;
  // Both are watched through references because the raw pointers in Ride would not show that an
  // entity has gone.
  engine::EntityRef platform(r.platform), player(&r.player());
  for (int i = 0; i < 100 && platform; ++i) r.w.Step();
  ASSERT_FALSE(platform);
  ASSERT_TRUE(player) << "the player survives its platform";
  EXPECT_EQ(player->transform().parent(), nullptr);
  const float top = r.y();
  r.w.Steps(10);
  EXPECT_LT(r.y(), top - 0.2f) << "and falls";
}

TEST(LiftRideTest, TheRiderIsGivenBackWhenItsLastColliderLeaves) {
  Ride r;
  ASSERT_TRUE(r.Board());
  auto* circle = r.player().GetComponent<engine::CircleCollider2D>();
  auto* box = r.player().GetComponent<engine::BoxCollider2D>();
  r.patrol->canMove = true;
  r.w.Step();
  box->enabled = false;  // a disabled collider counts as leaving
  r.w.Steps(2);
  EXPECT_TRUE(r.detector->IsCarrying(r.player())) << "the circle is still on the platform";
  // Well above the up stop at y 6, so the rising platform cannot touch the circle again.
  r.player().transform().SetPosition({6, 12, 0});  // and now it is off too
  r.w.Steps(2);
  EXPECT_FALSE(r.detector->IsCarrying(r.player()));
  EXPECT_EQ(r.player().transform().parent(), nullptr);
  EXPECT_TRUE(circle->enabled);
  box->enabled = true;
}

}  // namespace
