// Bodies and shapes are brought up to date only where something they depend on
// changed. These scenes are quiet (nothing else moves), so a change that fails
// to mark its collider or body would go unseen.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/PlatformEffector2D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

struct ShapeCase {
  const char* name;
  // Changes the tree Root → Mid → Leaf (a unit box at the origin of the tree);
  // `other` is a plain entity 10 units to the right.
  std::function<void(Entity& root, Entity& mid, Entity& leaf, Entity& other)> change;
  Vec2 inside;   // relative to the tree's origin: in the shape after the change
  Vec2 outside;  // in the shape before, no longer after (NaN: not checked)
  bool sensorAfter = false;
};

TEST_F(PhysicsTest, EveryChangeAShapeDependsOnReachesItsFixture) {
  const float none = NAN;
  const std::vector<ShapeCase> cases = {
      {"root moved", [](Entity& r, Entity&, Entity&, Entity&) { r.transform().Translate({3, 0, 0}); }, {3, 0}, {0, 0}},
      {"root moved twice, read between",
       [](Entity& r, Entity&, Entity& l, Entity&) {
         r.transform().Translate({1, 0, 0});
         (void)l.transform().position();
         r.transform().Translate({2, 0, 0});
       },
       {3, 0},
       {0, 0}},
      {"middle scaled", [](Entity&, Entity& m, Entity&, Entity&) { m.transform().SetLocalScale({4, 1, 1}); }, {1.8f, 0}, {none, none}},
      {"middle turned about a pivot",
       [](Entity&, Entity& m, Entity& l, Entity&) {
         l.transform().SetLocalPosition({2, 0, 0});
         m.transform().SetLocalRotation(90);
       },
       {0, 2},
       {0, 0}},
      {"re-parented under another entity",
       [](Entity&, Entity&, Entity& l, Entity& o) { l.transform().SetParent(&o.transform(), false); },
       {10, 0},
       {0, 0}},
      {"new parent moved after the re-parenting was synced", nullptr, {10, 4}, {10, 0}},
      {"offset edited", [](Entity&, Entity&, Entity& l, Entity&) { l.GetComponent<BoxCollider2D>()->offset = {0, 2}; }, {0, 2}, {0, 0}},
      {"size edited", [](Entity&, Entity&, Entity& l, Entity&) { l.GetComponent<BoxCollider2D>()->size = {5, 1}; }, {2.2f, 0}, {none, none}},
      {"made a sensor", [](Entity&, Entity&, Entity& l, Entity&) { l.GetComponent<Collider>()->isTrigger = true; }, {0, 0}, {none, none}, true},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const ShapeCase& c = cases[i];
    const Vec2 origin{0, 20.0f * static_cast<float>(i)};
    Entity& root = scene().CreateEntity("Root");
    root.transform().SetPosition(origin);
    Entity& mid = scene().CreateEntity("Mid", &root.transform());
    Entity& leaf = scene().CreateEntity("Leaf", &mid.transform());
    auto& box = leaf.AddComponent<BoxCollider2D>();
    Entity& other = scene().CreateEntity("Other");
    other.transform().SetPosition(origin + Vec2{10, 0});
    Step(2);
    if (c.change) {
      c.change(root, mid, leaf, other);
    } else {  // two steps: re-parent, then move the new parent
      leaf.transform().SetParent(&other.transform(), false);
      Step();
      other.transform().SetPosition(origin + Vec2{10, 4});
    }
    Step();
    EXPECT_EQ(physics->OverlapPoint(origin + c.inside, -1), &box) << c.name;
    if (!std::isnan(c.outside.x)) {
      EXPECT_EQ(physics->OverlapPoint(origin + c.outside, -1), nullptr) << c.name;
    }
    ASSERT_NE(box.fixture(), nullptr) << c.name;
    EXPECT_EQ(box.fixture()->IsSensor(), c.sensorAfter) << c.name;
  }
}

TEST_F(PhysicsTest, ActivityAndEnabledChangesReachShapesAndBodies) {
  Entity& root = scene().CreateEntity("Root");
  Entity& wall = StaticBox("Wall", {0, 0}, {1, 1});
  wall.transform().SetParent(&root.transform());
  Entity& lift = Body("Lift", {5, 0}, BodyType::Kinematic, {1, 1});
  lift.transform().SetParent(&root.transform());
  Step(2);
  auto* wallCol = wall.GetComponent<Collider>();
  auto* liftCol = lift.GetComponent<Collider>();
  ASSERT_EQ(physics->OverlapPoint({0, 0}, -1), wallCol);
  ASSERT_EQ(physics->OverlapPoint({5, 0}, -1), liftCol);

  root.SetActive(false);  // an ancestor without physics of its own
  Step();
  EXPECT_EQ(physics->OverlapPoint({0, 0}, -1), nullptr);
  EXPECT_EQ(physics->OverlapPoint({5, 0}, -1), nullptr);
  root.transform().SetPosition({0, 3, 0});  // moved while inactive
  Step();
  root.SetActive(true);
  Step();
  EXPECT_EQ(physics->OverlapPoint({0, 3}, -1), wallCol);
  EXPECT_EQ(physics->OverlapPoint({5, 3}, -1), liftCol);
  EXPECT_EQ(physics->OverlapPoint({0, 0}, -1), nullptr);

  wallCol->enabled = false;
  Step();
  EXPECT_EQ(physics->OverlapPoint({0, 3}, -1), nullptr);
  wallCol->enabled = true;
  Step();
  EXPECT_EQ(physics->OverlapPoint({0, 3}, -1), wallCol);
}

TEST_F(PhysicsTest, ALayerChangeOfAStaticColliderInAQuietSceneEndsTheContact) {
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1}, "Ground");
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1}, 0, "Enemy");
  box.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Recorder& br = Rec(box);
  Step(3);
  ASSERT_EQ(br.Count("Enter", "Ground"), 1);
  ground.SetLayer(LayerMask::NameToLayer("Falling to Kill Plane"));
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 1);
}

// A one-way platform (solid from above) and a body rising into it from below:
// what decides whether it passes is changed after the first step.
TEST_F(PhysicsTest, EffectorChangesAfterTheFirstStepDecideWhetherABodyPasses) {
  struct Case {
    const char* name;
    bool usedAtStart, effectorAtStart;
    std::function<void(BoxCollider2D&, Entity&)> change;
    bool passes;
  };
  const std::vector<Case> cases = {
      {"effector added", true, false, [](BoxCollider2D&, Entity& p) { p.AddComponent<PlatformEffector2D>(); }, true},
      {"collider starts using it", false, true, [](BoxCollider2D& b, Entity&) { b.usedByEffector = true; }, true},
      {"collider stops using it", true, true, [](BoxCollider2D& b, Entity&) { b.usedByEffector = false; }, false},
      {"effector destroyed", true, true,
       [this](BoxCollider2D&, Entity& p) { scene().Destroy(p.GetComponent<PlatformEffector2D>()); }, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const float x = 10.0f * static_cast<float>(i);
    Entity& platform = StaticBox("Platform", {x, 0}, {2, 0.5f});
    auto& box = *platform.GetComponent<BoxCollider2D>();
    box.usedByEffector = c.usedAtStart;
    if (c.effectorAtStart) platform.AddComponent<PlatformEffector2D>();
    Entity& mover = Body("Mover", {x, -2}, BodyType::Dynamic, {}, 0.4f);
    auto& rb = *mover.GetComponent<Rigidbody2D>();
    rb.SetGravityScale(0);
    rb.SetVelocity({0, 6});
    Step();
    c.change(box, platform);
    Step(40);
    if (c.passes) EXPECT_GT(Pos(mover).y, 1.0f) << c.name << ": should have passed";
    else EXPECT_LT(Pos(mover).y, 0.0f) << c.name << ": should have been stopped";
  }
}

TEST_F(PhysicsTest, ACollidersEffectorIsFoundAgainWhenItStartsUsingItOnceMore) {
  Entity& platform = StaticBox("Platform", {0, 0}, {2, 0.5f});
  auto& box = *platform.GetComponent<BoxCollider2D>();
  box.usedByEffector = true;
  platform.AddComponent<PlatformEffector2D>();
  Step();
  box.usedByEffector = false;
  Step();
  box.usedByEffector = true;
  Entity& mover = Body("Mover", {0, -2}, BodyType::Dynamic, {}, 0.4f);
  auto& rb = *mover.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({0, 6});
  Step(40);
  EXPECT_GT(Pos(mover).y, 1.0f);
}

// Reports go to the behaviours of the collider's entity and of its body's
// entity as they are at the time of the report.
TEST_F(PhysicsTest, BehavioursAddedLaterReceiveReportsOfTheirEntitysAndTheirBodysColliders) {
  StaticBox("Ground", {0, 0}, {10, 1});
  Entity& zone = StaticBox("Zone", {0, 1.5f}, {4, 1});
  zone.GetComponent<Collider>()->isTrigger = true;
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1});
  Entity& feeler = scene().CreateEntity("Feeler", &box.transform());
  feeler.AddComponent<BoxCollider2D>().isTrigger = true;
  Step(3);
  Recorder& onBody = Rec(box);
  Recorder& onZone = Rec(zone);
  Step();
  EXPECT_EQ(onBody.Count("Stay", "Ground"), 1);
  EXPECT_EQ(onBody.Count("TriggerStay", "Zone"), 2) << "from the box and from the feeler it holds";
  EXPECT_EQ(onZone.Count("TriggerStay"), 2);
  Recorder& onFeeler = Rec(feeler);
  scene().Destroy(&onBody);
  Step(2);  // the first frame ends with the recorder gone
  EXPECT_EQ(onFeeler.Count("TriggerStay", "Zone"), 2);
  EXPECT_EQ(onZone.Count("TriggerStay"), 6);
}

}  // namespace
}  // namespace physics_test
