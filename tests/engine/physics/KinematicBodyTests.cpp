// Kinematic bodies: contact reports with static and kinematic bodies when
// asked for, and moves requested from frame hooks between two steps.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PlatformEffector2D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

Entity& FullContacts(Entity& e) {
  e.GetComponent<Rigidbody2D>()->useFullKinematicContacts = true;
  return e;
}

TEST_F(PhysicsTest, AKinematicBodyWithFullContactsMeetsAStaticBoxWithoutBeingStopped) {
  Entity& ground = StaticBox("Ground", {0, 0}, {4, 1});
  Entity& plain = Body("Plain", {-1.5f, 1.5f}, BodyType::Kinematic, {1, 1});
  Entity& lift = FullContacts(Body("Lift", {1.5f, 1.5f}, BodyType::Kinematic, {1, 1}));
  Recorder& lr = Rec(lift);
  Recorder& pr = Rec(plain);
  Recorder& gr = Rec(ground);
  auto down = [&](Entity& e) {
    auto& rb = *e.GetComponent<Rigidbody2D>();
    rb.MovePosition(rb.position() + Vec2{0, -0.1f});
  };
  for (int i = 0; i < 5; ++i) {  // down to y = 1.0, resting on the ground's top
    down(lift);
    down(plain);
    Step();
  }
  ASSERT_NEAR(Pos(lift).y, 1.0f, 1e-4f);
  ASSERT_EQ(lr.Count("Enter", "Ground"), 1);
  EXPECT_TRUE(lr.First("Enter")->normal == Vec2(0, 1)) << "the lift rests on the ground";
  EXPECT_GE(lr.First("Enter")->points, 1);
  ASSERT_EQ(gr.Count("Enter", "Lift"), 1);
  EXPECT_TRUE(gr.First("Enter", "Lift")->normal == Vec2(0, -1)) << "the ground is touched from above";
  EXPECT_EQ(pr.events.size(), 0u) << "without the option a kinematic body meets no static body";
  EXPECT_EQ(gr.Count("Enter", "Plain"), 0);

  Step(3);
  EXPECT_EQ(lr.Count("Stay", "Ground"), 3);
  EXPECT_EQ(gr.Count("Stay", "Lift"), 3);
  EXPECT_TRUE(lr.events.back().normal == Vec2(0, 1));

  // Nothing pushes: moved into the ground, the lift goes where it was sent.
  down(lift);
  Step();
  EXPECT_NEAR(Pos(lift).y, 0.9f, 1e-4f);
  EXPECT_EQ(lr.Count("Exit"), 0);

  lift.GetComponent<Rigidbody2D>()->MovePosition({1.5f, 3});
  Step();
  EXPECT_EQ(lr.Count("Exit", "Ground"), 1);
  EXPECT_EQ(gr.Count("Exit", "Lift"), 1);
  Step(2);
  EXPECT_EQ(lr.Count("Exit"), 1);
  EXPECT_EQ(lr.Count("Enter"), 1);
}

TEST_F(PhysicsTest, SideContactsOfAFullContactBodyAndAPairOfKinematicBodies) {
  // A circle sliding right into a static wall and a box sliding left into a
  // kinematic one: side normals, each pair reported once to each side.
  StaticBox("Wall", {2, 0}, {1, 4});
  Entity& ball = FullContacts(Body("Ball", {0.6f, 0}, BodyType::Kinematic, {}, 0.5f));
  Entity& door = Body("Door", {-2, 0}, BodyType::Kinematic, {1, 4});
  Entity& box = FullContacts(Body("Box", {-0.6f, 0}, BodyType::Kinematic, {1, 1}));
  Recorder& br = Rec(ball);
  Recorder& xr = Rec(box);
  Recorder& dr = Rec(door);
  ball.GetComponent<Rigidbody2D>()->MovePosition({1.0f, 0});
  box.GetComponent<Rigidbody2D>()->MovePosition({-1.0f, 0});
  Step();
  ASSERT_EQ(br.Count("Enter", "Wall"), 1);
  EXPECT_TRUE(br.First("Enter")->normal == Vec2(-1, 0)) << "the wall is on the ball's right";
  ASSERT_EQ(xr.Count("Enter", "Door"), 1);
  EXPECT_TRUE(xr.First("Enter")->normal == Vec2(1, 0)) << "the door is on the box's left";
  ASSERT_EQ(dr.Count("Enter", "Box"), 1);
  EXPECT_TRUE(dr.First("Enter")->normal == Vec2(-1, 0));

  // Two kinematic bodies that both ask for full contacts: still one report a side.
  FullContacts(door);
  Step();
  EXPECT_EQ(xr.Count("Stay", "Door"), 1);
  EXPECT_EQ(dr.Count("Stay", "Box"), 1);
}

TEST_F(PhysicsTest, AKinematicSensorWithFullContactsMeetsStaticAndKinematicBodies) {
  Entity& sensor = FullContacts(Body("Detector", {0, 0}, BodyType::Kinematic, {1, 1}));
  sensor.GetComponent<BoxCollider2D>()->isTrigger = true;
  StaticBox("Block", {3, 0}, {1, 1});
  Entity& platform = Body("Platform", {6, 0}, BodyType::Kinematic, {1, 1});
  Entity& zone = StaticBox("Zone", {9, 0}, {1, 1});
  zone.GetComponent<BoxCollider2D>()->isTrigger = true;
  // A solid body with full contacts passes a static sensor.
  Entity& rider = FullContacts(Body("Rider", {9, 3}, BodyType::Kinematic, {1, 1}));
  Recorder& sr = Rec(sensor);
  Recorder& pr = Rec(platform);
  Recorder& zr = Rec(zone);
  Recorder& rr = Rec(rider);
  auto& rb = *sensor.GetComponent<Rigidbody2D>();
  for (int i = 1; i <= 80; ++i) {
    rb.MovePosition({0.1f * i, 0});
    rider.GetComponent<Rigidbody2D>()->MovePosition({9, 3 - 0.1f * std::min(i, 60)});
    Step();
  }
  for (const char* other : {"Block", "Platform"}) {
    EXPECT_EQ(sr.Count("TriggerEnter", other), 1) << other;
    EXPECT_GT(sr.Count("TriggerStay", other), 5) << other;
    EXPECT_EQ(sr.Count("TriggerExit", other), 1) << other;
  }
  EXPECT_EQ(pr.Count("TriggerEnter", "Detector"), 1) << "the other side hears it too";
  EXPECT_EQ(pr.Count("TriggerExit", "Detector"), 1);
  EXPECT_EQ(sr.Count("Enter"), 0) << "a sensor never reports collisions";
  EXPECT_EQ(rr.Count("TriggerEnter", "Zone"), 1);
  EXPECT_EQ(zr.Count("TriggerEnter", "Rider"), 1);
  EXPECT_EQ(zr.Count("TriggerExit", "Rider"), 1);
}

TEST_F(PhysicsTest, AOneWayPlatformLetsAFullContactBodyThroughFromBelowAndHoldsItFromAbove) {
  Entity& platform = StaticBox("Platform", {0, 0}, {4, 0.5f});
  platform.GetComponent<BoxCollider2D>()->usedByEffector = true;
  platform.AddComponent<PlatformEffector2D>();  // solid from above
  Entity& lift = FullContacts(Body("Lift", {0, -1.5f}, BodyType::Kinematic, {1, 1}));
  Recorder& lr = Rec(lift);
  auto& rb = *lift.GetComponent<Rigidbody2D>();
  for (int i = 0; i < 25; ++i) {  // up through the platform to y = 1.0
    rb.MovePosition(rb.position() + Vec2{0, 0.1f});
    Step();
  }
  EXPECT_EQ(lr.events.size(), 0u) << "passing up through it reports nothing, also while the centre is above it";
  rb.MovePosition({0, 3});
  Step();
  for (int i = 0; i < 23; ++i) {  // back down onto it: its top is at y = 0.25
    rb.MovePosition(rb.position() - Vec2{0, 0.1f});
    Step();
  }
  ASSERT_EQ(lr.Count("Enter", "Platform"), 1);
  EXPECT_TRUE(lr.First("Enter")->normal == Vec2(0, 1));
}

// Moves its body by a fixed velocity from the frame hook, as a slide does.
class Slider : public Behaviour {
 public:
  Vec2 velocity{0, -5};
  float requested = 0;  // distance asked for so far
  void Update() override {
    auto* rb = GetComponent<Rigidbody2D>();
    rb->MovePosition(rb->position() + velocity * Time::deltaTime);
    requested += velocity.Magnitude() * Time::deltaTime;
  }
};

class FrameRateSlide : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameRateSlide, MovesFromFrameHooksBetweenTwoStepsAddUp) {
  const int fps = GetParam();
  Entity& e = Body("Slider", {0, 0}, BodyType::Kinematic, {1, 1});
  auto& slider = e.AddComponent<Slider>();
  auto& rb = *e.GetComponent<Rigidbody2D>();
  for (int i = 0; i < 2 * fps; ++i) rt.Frame(1.0f / fps);
  EXPECT_NEAR(slider.requested, 10.0f, 1e-3f);
  EXPECT_NEAR(rb.position().y, -slider.requested, 1e-3f) << "position() shows where the pending moves lead";
  // The moves of the frames since the last step are carried out by the next one.
  slider.enabled = false;
  Step();
  EXPECT_NEAR(Pos(e).y, -10.0f, 1e-3f) << fps << " fps: every frame's move counted";
}

INSTANTIATE_TEST_SUITE_P(Physics, FrameRateSlide, ::testing::Values(30, 60, 144));

TEST_F(PhysicsTest, AnAbsoluteMoveTargetRequestedTwiceIsReachedOnce) {
  Entity& e = Body("Lift", {0, 0}, BodyType::Kinematic, {1, 1});
  auto& rb = *e.GetComponent<Rigidbody2D>();
  rb.MovePosition({0, 2});
  rb.MovePosition({0, 2});
  Step();
  EXPECT_EQ(Pos(e).y, 2.0f);
  // Moved by game code, the body starts the next move from the new place.
  e.transform().SetPosition(Vec3{5, 5, 0});
  EXPECT_EQ(rb.position(), Vec2(5, 5));
  rb.MovePosition(rb.position() + Vec2{1, 0});
  Step();
  EXPECT_EQ(Pos(e), Vec2(6, 5));
}

struct SweepCase {
  const char* name;
  float sensorRadius;  // 0: a 1×1 box
  bool zoneIsCircle;   // else a 2×2 box
  float zoneAngle;     // degrees
  float enterX;        // where the shapes first meet, sliding in from the left
};

// A kinematic sensor slides through a static sensor zone in small steps: it
// enters where the shapes first meet, stays while it is inside (its centre
// deep inside too), and leaves once.
TEST_F(PhysicsTest, AKinematicSensorSlidingThroughAStaticZoneEntersWhereTheShapesMeetAndLeavesOnce) {
  // Sliding at y = 0.9, so that the boxes around the shapes meet before the
  // shapes do (round and turned shapes).
  const SweepCase cases[] = {
      {"box through box", 0, false, 0, -1.5f},
      {"circle through box", 0.5f, false, 0, -1.5f},
      {"box through circle", 0, true, 0, -0.5f - std::sqrt(1 - 0.4f * 0.4f)},
      {"circle through circle", 0.5f, true, 0, -std::sqrt(1.5f * 1.5f - 0.9f * 0.9f)},
      {"box through a turned box", 0, false, 45, -0.5f - (1.41421f - 0.4f)},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene().Clear();
    Step();
    Entity& zone = scene().CreateEntity("Zone");
    zone.transform().SetRotation(c.zoneAngle);
    if (c.zoneIsCircle) zone.AddComponent<CircleCollider2D>().radius = 1;
    else zone.AddComponent<BoxCollider2D>().size = {2, 2};
    zone.GetComponent<Collider>()->isTrigger = true;
    Entity& sensor = FullContacts(Body("Sensor", {-4, 0.9f}, BodyType::Kinematic, {1, 1}, c.sensorRadius));
    sensor.GetComponent<Collider>()->isTrigger = true;
    Recorder& zr = Rec(zone);
    auto& rb = *sensor.GetComponent<Rigidbody2D>();
    float enteredAt = 1e9f, exitedAt = 1e9f;
    int stepsInside = 0, stepsCentreInside = 0, centreInside = 0;
    for (int i = 1; i <= 160; ++i) {
      const float x = -4 + 0.05f * i;
      rb.MovePosition({x, 0.9f});
      const size_t before = zr.events.size();
      Step();
      bool touching = false;
      for (size_t k = before; k < zr.events.size(); ++k) {
        if (zr.events[k].kind == "TriggerEnter") enteredAt = x;
        if (zr.events[k].kind == "TriggerExit") exitedAt = x;
        touching |= zr.events[k].kind == "TriggerEnter" || zr.events[k].kind == "TriggerStay";
      }
      stepsInside += touching;
      if (std::fabs(x) < 0.4f) {
        ++centreInside;
        stepsCentreInside += touching;
      }
    }
    EXPECT_EQ(zr.Count("TriggerEnter", "Sensor"), 1);
    EXPECT_EQ(zr.Count("TriggerExit", "Sensor"), 1);
    EXPECT_NEAR(enteredAt, c.enterX, 0.06f);
    EXPECT_NEAR(exitedAt, -c.enterX, 0.06f);
    EXPECT_EQ(stepsCentreInside, centreInside) << "every step with the centre inside touches";
    EXPECT_GT(stepsInside, centreInside);
  }
}

}  // namespace
}  // namespace physics_test
