// The layer matrix, run-time layer changes and the world queries.
#include "engine/physics/Physics2D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, LayerPairsSwitchedOffNeverTouch) {
  // A dying player falls through the ground but meets the kill plane's sensor.
  StaticBox("Ground", {0, 0}, {10, 1}, "Ground");
  Entity& killPlane = StaticBox("Kill Plane", {0, -5}, {10, 1}, "Kill Plane");
  killPlane.GetComponent<BoxCollider2D>()->isTrigger = true;
  Entity& player = Body("Player", {0, 1.0f}, BodyType::Dynamic, {1, 1}, 0, "Falling to Kill Plane");
  Recorder& pr = Rec(player);
  Step(60);
  EXPECT_EQ(pr.Count("Enter"), 0);
  EXPECT_EQ(pr.Count("TriggerEnter", "Kill Plane"), 1);
  EXPECT_LT(Pos(player).y, -5.0f);
}

TEST_F(PhysicsTest, ALayerChangeTakesEffectInTheNextStep) {
  StaticBox("Ground", {0, 0}, {10, 1}, "Ground");
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1}, 0, "Falling to Kill Plane");
  auto& rb = *box.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  Recorder& br = Rec(box);
  Step(2);
  EXPECT_EQ(br.Count("Enter"), 0);
  // Now it meets the ground from the very next step on...
  box.SetLayer(LayerMask::NameToLayer("Enemy"));
  Step();
  EXPECT_EQ(br.Count("Enter", "Ground"), 1);
  // ...and back: the contact ends at once and the box falls.
  rb.SetGravityScale(1);
  Step(3);
  box.SetLayer(LayerMask::NameToLayer("Falling to Kill Plane"));
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 1);
  Step(25);
  EXPECT_LT(Pos(box).y, 0.0f);
}

TEST_F(PhysicsTest, ChangingTheMatrixRefiltersExistingContacts) {
  StaticBox("Ground", {0, 0}, {10, 1}, "Ground");
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1}, 0, "Enemy");
  Recorder& br = Rec(box);
  Step(3);
  ASSERT_EQ(br.Count("Enter"), 1);
  PhysicsSettings s = PhysicsSettings::Active();
  s.SetCollides(LayerMask::NameToLayer("Ground"), LayerMask::NameToLayer("Enemy"), false);
  PhysicsSettings::Active() = s;
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 1);
  Step(25);
  EXPECT_LT(Pos(box).y, 0.0f);
}

TEST_F(PhysicsTest, DefaultMatrixMatchesWhatTheLayersAreFor) {
  auto& s = PhysicsSettings::Active();
  auto L = [](const char* n) { return LayerMask::NameToLayer(n); };
  struct Pair {
    const char* a;
    const char* b;
    bool collide;
  };
  for (const Pair& p : {Pair{"Falling to Kill Plane", "Kill Plane", true}, Pair{"Falling to Kill Plane", "Ground", false},
                        Pair{"Falling to Kill Plane", "Default", false}, Pair{"Player Detector", "Player", true},
                        Pair{"Player Detector", "Enemy", false}, Pair{"Enemy Detector", "Enemy", true},
                        Pair{"Enemy Detector", "3rd Part Enemy", true}, Pair{"Enemy Detector", "Player", false},
                        Pair{"Non-Player Detector", "Player", false}, Pair{"Non-Player Detector", "Enemy", true},
                        Pair{"Collectible", "Player", true}, Pair{"Collectible", "Enemy", false},
                        Pair{"Collectible", "Ground", true}, Pair{"Default", "Enemy", true},
                        Pair{"3rd Part Enemy", "Enemy", true}, Pair{"Kill Plane", "Enemy", true},
                        Pair{"Moving Platform", "Player", true}, Pair{"UI", "Default", false}})
    EXPECT_EQ(s.Collides(L(p.a), L(p.b)), p.collide) << p.a << " / " << p.b;
}

TEST_F(PhysicsTest, OverlapPointHonoursMasksAndIncludesSensors) {
  Entity& ground = StaticBox("Ground", {0, 0}, {4, 1}, "Ground");
  Entity& coin = StaticBox("Coin", {0, 0}, {1, 1}, "Collectible");
  coin.GetComponent<BoxCollider2D>()->isTrigger = true;
  Step();
  auto* g = ground.GetComponent<Collider>();
  auto* c = coin.GetComponent<Collider>();
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerMask::GetMask({"Collectible"})), c);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, LayerMask::GetMask({"Ground"})), g);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), g) << "the earliest created when several contain the point";
  EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}, LayerMask::GetMask({"Collectible"})), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 2}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint(scene(), {1.5f, 0}, -1), g);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidColliderInTheMask) {
  StaticBox("Ground", {0, 0}, {10, 1}, "Ground");
  Entity& ledge = StaticBox("Ledge", {0, 3}, {2, 1}, "Moving Platform");
  Entity& sensor = StaticBox("Sensor", {0, 5}, {2, 1}, "Default");
  sensor.GetComponent<BoxCollider2D>()->isTrigger = true;
  Step();
  RaycastHit2D hit = Physics2D::Raycast({0, 8}, {0, -1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, ledge.GetComponent<Collider>()) << "sensors are not hit";
  EXPECT_NEAR(hit.point.y, 3.5f, 0.02f);
  EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
  EXPECT_TRUE(hit.normal == Vec2(0, 1));

  hit = Physics2D::Raycast({0, 8}, {0, -2}, 20, LayerMask::GetMask({"Ground"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->entity().name(), "Ground");
  EXPECT_NEAR(hit.distance, 7.5f, 0.02f);

  EXPECT_FALSE(Physics2D::Raycast({0, 8}, {0, -1}, 4));  // too short
  EXPECT_FALSE(Physics2D::Raycast({0, 8}, {0, 1}, 20));  // the wrong way
  EXPECT_FALSE(Physics2D::Raycast({0, 8}, {0, -1}, 20, LayerMask::GetMask({"Player"})));
  EXPECT_FALSE(Physics2D::Raycast({0, 8}, {0, 0}, 20));
}

TEST(PhysicsQueries, WithoutAPhysicsWorldFindNothing) {
  Runtime rt;
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 5));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Where a body would stand inside a wall: resting on or beside solid ground
// does not count; sensors, one-way surfaces and layers that do not collide
// are no walls; a child's collider counts for its parent.
TEST_F(PhysicsTest, OverlapStaticFindsOnlyWallsTheBodyWouldBeInside) {
  Entity& ground = StaticBox("Ground", {0, 0}, {20, 1}, "Ground");
  Entity& wall = StaticBox("Wall", {5, 2}, {1, 3}, "Ground");
  StaticBox("Coin Sensor", {-5, 1.5f}, {1, 1}, "Ground").GetComponent<BoxCollider2D>()->isTrigger = true;
  Entity& ledge = StaticBox("Ledge", {-8, 1.5f}, {2, 0.5f}, "Ground");
  ledge.GetComponent<BoxCollider2D>()->usedByEffector = true;
  StaticBox("Ghost Wall", {8, 1.5f}, {1, 2}, "Non-Player Detector");
  Entity& player = Body("Player", {0, 1.0f}, BodyType::Dynamic, {1, 1}, 0, "Player");
  Entity& feet = scene().CreateEntity("Feet", &player.transform());
  feet.SetLayer(LayerMask::NameToLayer("Player"));
  feet.AddComponent<CircleCollider2D>().radius = 0.4f;
  feet.transform().SetLocalPosition({0, -0.1f, 0});
  Step(30);  // settles on the ground, within Box2D's skin

  struct Case {
    Vec2 at;
    const Entity* wall;
  };
  const Case cases[] = {
      {Pos(player), nullptr},            // resting on the ground
      {{4.0f, 1.0f}, nullptr},           // against the wall's side
      {{5.0f, 1.5f}, &wall},             // in the wall
      {{0.0f, 0.3f}, &ground},           // half sunk into the ground
      {{-5.0f, 1.5f}, nullptr},          // in a sensor
      {{-8.0f, 1.5f}, nullptr},          // in a one-way surface
      {{8.0f, 1.5f}, nullptr},           // in a layer the player passes through
  };
  for (const Case& c : cases) {
    player.transform().SetPosition(c.at);
    Collider* hit = physics->OverlapStatic(player);
    EXPECT_EQ(hit ? &hit->entity() : nullptr, c.wall) << "at (" << c.at.x << ", " << c.at.y << ")";
  }
  // Only the child's circle reaches into the ground here.
  player.GetComponent<BoxCollider2D>()->size = {1, 0.2f};
  player.transform().SetPosition({0, 1.0f, 0});
  feet.transform().SetLocalPosition({0, -0.6f, 0});
  Collider* hit = physics->OverlapStatic(player);
  EXPECT_EQ(hit ? &hit->entity() : nullptr, &ground);
}

}  // namespace
}  // namespace physics_test
