// Rigidbody2D: forces, mass, constraints, body types, kinematic moves and the
// transform ↔ body synchronisation.
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// Builds small scenes, steps the physics and compares Rigidbody2D and the entity's transform with
// values worked out by hand. What is set on the component reaches its Box2D body, and after a step
// the body's position and rotation are written back to the transform. In the other direction, a
// parent moved by its transform carries the bodies below it. A step lasts 0.02 s, which most of
// the expected numbers rest on. The Box2D body does not exist until a step has run.
TEST_F(PhysicsTest, AddForceChangesVelocityByForceTimesStepOverMassForOneStep) {
  // Mass comes from the field, whatever the collider's area.
  for (Vec2 size : {Vec2{1, 1}, Vec2{3, 0.5f}}) {
    // The boxes sit at x = 10 and x = 30, because the first is still in the scene when the second
    // is added and they must not touch.
    Entity& e = Body("Box", {size.x * 10, 0}, BodyType::Dynamic, size);
    auto& rb = *e.GetComponent<Rigidbody2D>();
    rb.mass = 2.5f;
    rb.SetGravityScale(0);
    rb.SetVelocity({1, -1});
    Step();
    ASSERT_NE(rb.body(), nullptr);
    EXPECT_FLOAT_EQ(rb.body()->GetMass(), 2.5f);
    rb.AddForce({10, 4});
    rb.AddForce({0, 1});  // forces of one step add up
    Step();
    const float dt = 0.02f;
    // In numbers: 1 + 10 * 0.02 / 2.5 = 1.08 for x, and -1 + 5 * 0.02 / 2.5 = -0.96 for y, where 5
    // is the sum of both forces.
    EXPECT_NEAR(rb.velocity().x, 1 + 10 * dt / 2.5f, 1e-6f);
    EXPECT_NEAR(rb.velocity().y, -1 + 5 * dt / 2.5f, 1e-6f);
    Vec2 v = rb.velocity();
    Step();
    EXPECT_EQ(rb.velocity().x, v.x) << "the force acted for one step only";
    EXPECT_EQ(rb.velocity().y, v.y);
  }
}

TEST_F(PhysicsTest, GravityScaleAndFallingPositionIsWrittenBack) {
  Entity& e = Body("Box", {0, 10}, BodyType::Dynamic, {1, 1});
  auto& rb = *e.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(2);
  Step();
  // One step from rest gives -9.81 * 2 * 0.02 = -0.3924.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 2 * 0.02f, 1e-5f);
  EXPECT_FLOAT_EQ(Pos(e).y, rb.position().y);
  EXPECT_LT(Pos(e).y, 10.0f);
}

TEST_F(PhysicsTest, FrozenAxesHoldExactly) {
  Entity& e = Body("Box", {0, 5}, BodyType::Dynamic, {1, 1});
  auto& rb = *e.GetComponent<Rigidbody2D>();
  rb.SetConstraints(true, false, true);
  // Pushes straight along the frozen axis; the velocity must be dropped, not merely hidden from
  // the transform.
  rb.SetVelocity({3, 0});
  Step(20);
  EXPECT_EQ(Pos(e).x, 0.0f);
  EXPECT_EQ(rb.velocity().x, 0.0f);
  EXPECT_LT(Pos(e).y, 5.0f) << "y stays free";

  rb.SetConstraints(false, true, true);
  // Clears the fall gathered in the first 20 steps, so that gravity alone is left to move the box.
  rb.SetVelocity({0, 0});
  const float y = Pos(e).y;
  Step(20);
  EXPECT_EQ(Pos(e).y, y) << "gravity cannot move a frozen y";
}

TEST_F(PhysicsTest, RotationIsWrittenBackUnlessFrozen) {
  Entity& e = Body("Spinner", {0, 0}, BodyType::Dynamic, {1, 1});
  auto& rb = *e.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.freezeRotation = false;
  rb.SetAngularVelocity(90);
  Step(10);
  // 90 degrees per second over 10 steps of 0.02 s makes 18 degrees.
  EXPECT_NEAR(e.transform().rotation(), 18.0f, 1e-3f);
  // The spin is not set to zero first, so freezing has to stop a body that is still turning.
  rb.freezeRotation = true;
  Step(10);
  EXPECT_NEAR(e.transform().rotation(), 18.0f, 1e-3f);
}

TEST_F(PhysicsTest, BodyTypeChangesAtRunTime) {
  // A static trap hanging in the air becomes dynamic and falls.
  Entity& trap = Body("Trap", {0, 5}, BodyType::Static, {1, 1});
  auto& rb = *trap.GetComponent<Rigidbody2D>();
  Step(5);
  EXPECT_EQ(Pos(trap).y, 5.0f);
  rb.SetBodyType(BodyType::Dynamic);
  rb.SetVelocity({0, -1});  // takes at once, in the same hook
  Step();
  // The set velocity of -1 alone covers 0.02 in a step; being strictly lower shows that gravity
  // has joined in.
  EXPECT_LT(Pos(trap).y, 5.0f - 0.02f);
  Step(5);
  rb.SetBodyType(BodyType::Static);
  const float y = Pos(trap).y;
  Step(5);
  EXPECT_EQ(Pos(trap).y, y);
  EXPECT_EQ(rb.velocity().y, 0.0f);
  // Kinematic: keeps its velocity, ignores gravity.
  rb.SetBodyType(BodyType::Kinematic);
  rb.SetVelocity({1, 0});
  Step(10);
  // 1 unit per second over 10 steps gives 0.2.
  EXPECT_NEAR(Pos(trap).x, 0.2f, 1e-5f);
  EXPECT_EQ(Pos(trap).y, y);
}

TEST_F(PhysicsTest, KinematicMovePositionArrivesInOneStepAndPushes) {
  Entity& lift = Body("Lift", {0, 0}, BodyType::Kinematic, {4, 1});
  // The lift's top and the box's bottom are both at y = 0.5, so the box starts out resting on the
  // lift.
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1});
  Step(5);
  auto& rb = *lift.GetComponent<Rigidbody2D>();
  for (int i = 1; i <= 20; ++i) {
    rb.MovePosition({0, 0.05f * i});
    Step();
    // Compared exactly: the lift must land on the target itself, with no rounding left over from
    // turning the move into a velocity.
    EXPECT_EQ(Pos(lift).y, 0.05f * i);
    EXPECT_EQ(rb.velocity().y, 0.0f) << "the move's velocity does not linger";
  }
  // The lift rises by 1, which would put the box at 2; the margin allows for a little sinking at
  // the contact.
  EXPECT_GT(Pos(box).y, 1.9f) << "the box rode up on the lift";
  // A dynamic body is teleported.
  box.GetComponent<Rigidbody2D>()->MovePosition({5, 5});
  // Checked without a step in between, so the teleport must reach the transform at once.
  EXPECT_EQ(Pos(box).x, 5.0f);
}

TEST_F(PhysicsTest, MovingAParentByTransformCarriesItsChildBodies) {
  // A platform without a body of its own, moved by game code; children: a
  // static collider, a kinematic body and a dynamic body (gravity off).
  Entity& platform = scene().CreateEntity("Platform");
  Entity& solid = scene().CreateEntity("Solid", &platform.transform());
  solid.AddComponent<BoxCollider2D>().size = {2, 0.5f};
  Entity& kin = Body("Kinematic", {0, 3}, BodyType::Kinematic, {1, 1});
  kin.transform().SetParent(&platform.transform());
  Entity& dyn = Body("Dynamic", {5, 3}, BodyType::Dynamic, {1, 1});
  dyn.transform().SetParent(&platform.transform());
  dyn.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Step();
  for (int i = 1; i <= 10; ++i) {
    // Ends at x = 5. The kinematic child goes from 0 to 5 and the dynamic one from 5 to 10, both
    // by the parent's movement alone.
    platform.transform().SetPosition(Vec3{0.5f * i, 0, 0});
    Step();
  }
  // The mask -1 has all bits set, so the query covers every layer.
  EXPECT_EQ(physics->OverlapPoint({5, 0}, -1), solid.GetComponent<Collider>());
  EXPECT_EQ(physics->OverlapPoint({0, 0}, -1), nullptr);
  EXPECT_NEAR(kin.GetComponent<Rigidbody2D>()->position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(dyn.GetComponent<Rigidbody2D>()->position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(Pos(dyn).x, 10.0f, 1e-5f);
  EXPECT_NEAR(Pos(dyn).y, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, AKinematicParentMovedByPhysicsCarriesItsStaticChildCollider) {
  Entity& platform = Body("Platform", {0, 0}, BodyType::Kinematic, {1, 1});
  Entity& part = scene().CreateEntity("Part", &platform.transform());
  part.transform().SetLocalPosition({3, 0, 0});
  part.AddComponent<BoxCollider2D>();
  platform.GetComponent<Rigidbody2D>()->SetVelocity({0, 5});
  Step(10);
  // The child collider belongs to the platform's body and moves with it.
  EXPECT_EQ(part.GetComponent<Collider>()->attachedRigidbody(), platform.GetComponent<Rigidbody2D>());
  // 5 units per second over 10 steps of 0.02 s lifts the platform, and the part with it, by 1.
  EXPECT_NEAR(Pos(part).y, 1.0f, 1e-5f);
  EXPECT_EQ(physics->OverlapPoint({3, 1}, -1), part.GetComponent<Collider>());
}

TEST_F(PhysicsTest, ScaledAndOffsetCollidersFollowTheEntity) {
  Entity& e = StaticBox("Wide", {10, 0}, {1, 1});
  e.GetComponent<BoxCollider2D>()->offset = {0.5f, 0};
  e.transform().SetLocalScale({-2, 1, 1});  // mirrored: the offset flips too
  Step();
  // The scale applies to offset and size: the centre is 10 + 0.5 * -2 = 9 and the width 2, so the
  // box spans 8 to 10. Without the flip it would reach from 10 to 12 and contain the second point
  // instead.
  EXPECT_EQ(physics->OverlapPoint({8.2f, 0}, -1), e.GetComponent<Collider>());
  EXPECT_EQ(physics->OverlapPoint({10.2f, 0}, -1), nullptr);
  Bounds b = e.GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.min.x, 8.0f, 1e-5f);
  EXPECT_NEAR(b.max.x, 10.0f, 1e-5f);
}

TEST_F(PhysicsTest, ACopyGetsABodyOfItsOwn) {
  Entity& original = Body("Box", {0, 5}, BodyType::Dynamic, {1, 1});
  original.GetComponent<Rigidbody2D>()->mass = 3;
  Step();
  Entity& copy = scene().Instantiate(original, Vec3{4, 5, 0}, 0);
  auto* rb = copy.GetComponent<Rigidbody2D>();
  // The mass is copied with the component, but the body is made in the copy's first step.
  EXPECT_EQ(rb->body(), nullptr) << "the Box2D body is not shared";
  EXPECT_EQ(rb->mass, 3.0f);
  Step();
  ASSERT_NE(rb->body(), nullptr);
  EXPECT_NE(rb->body(), original.GetComponent<Rigidbody2D>()->body());
  EXPECT_NEAR(rb->position().x, 4.0f, 1e-6f);
  EXPECT_NEAR(Pos(original).x, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, ABodyAddedLaterTakesOverTheEntitysColliders) {
  Entity& crate = StaticBox("Crate", {0, 5}, {1, 1});
  Step();
  // A collider without a Rigidbody2D gets a static body of its own, which is the one counted here.
  EXPECT_EQ(physics->world().GetBodyCount(), 1);
  crate.AddComponent<Rigidbody2D>();
  Step(5);
  // The count alone would also be 1 if nothing had changed; the fall checked next shows that the
  // new body has taken over.
  EXPECT_EQ(physics->world().GetBodyCount(), 1) << "the collider's own static body is gone";
  EXPECT_LT(Pos(crate).y, 5.0f);
  EXPECT_EQ(physics->OverlapPoint(Pos(crate), -1), crate.GetComponent<Collider>());
}

TEST_F(PhysicsTest, NotSimulatedBodiesTakeNoPart) {
  StaticBox("Ground", {0, 0}, {10, 1});
  Entity& box = Body("Box", {0, 3}, BodyType::Dynamic, {1, 1});
  auto& rb = *box.GetComponent<Rigidbody2D>();
  // Takes the box out of both the simulation and the queries, so it neither falls nor is found at
  // its place.
  rb.simulated = false;
  Step(10);
  EXPECT_EQ(Pos(box).y, 3.0f);
  EXPECT_EQ(physics->OverlapPoint({0, 3}, -1), nullptr);
  rb.simulated = true;
  Step();
  EXPECT_LT(Pos(box).y, 3.0f);
}

}  // namespace
}  // namespace physics_test
