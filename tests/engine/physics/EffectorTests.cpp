// One-way surfaces: a hidden block solid only from below, and an ordinary
// one-way platform solid only from above.
#include "engine/physics/PlatformEffector2D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

struct OneWayCase {
  const char* name;
  float rotationalOffset;
  float surfaceArc;
  Vec2 start;
  Vec2 velocity;
  bool blocked;
  bool maskExcludesMover = false;  // useColliderMask with a mask that leaves the mover out
};

void PrintTo(const OneWayCase& c, std::ostream* os) { *os << c.name; }

class OneWay : public PhysicsTest, public ::testing::WithParamInterface<OneWayCase> {};

TEST_P(OneWay, SolidOnlyWithinTheArc) {
  const OneWayCase& c = GetParam();
  Entity& block = StaticBox("Block", {0, 0}, {1, 1}, "Player Detector");
  block.GetComponent<BoxCollider2D>()->usedByEffector = true;
  auto& fx = block.AddComponent<PlatformEffector2D>();
  fx.rotationalOffset = c.rotationalOffset;
  fx.surfaceArc = c.surfaceArc;
  fx.useColliderMask = c.maskExcludesMover;
  fx.colliderMask = LayerMask::GetMask({"Enemy"});
  Recorder& blockRec = Rec(block);

  Entity& mover = Body("Player", c.start, BodyType::Dynamic, {}, 0.4f, "Player");
  auto& rb = *mover.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity(c.velocity);
  Step(60);
  const Vec2 travelled = Pos(mover) - c.start;
  const float expected = c.velocity.Magnitude() * 0.02f * 60;
  if (c.blocked) {
    EXPECT_LT(travelled.Magnitude(), expected * 0.5f) << c.name << ": should have been stopped";
    EXPECT_EQ(blockRec.Count("Enter", "Player"), 1) << c.name;
  } else {
    EXPECT_NEAR(travelled.Magnitude(), expected, 1e-3f) << c.name << ": should have passed through";
    EXPECT_EQ(blockRec.Count("Enter") + blockRec.Count("Stay"), 0) << c.name << ": no reports for a passed contact";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, OneWay,
    ::testing::Values(
        // A hidden block: the solid arc faces down.
        OneWayCase{"hidden_block_from_below", 180, 88, {0, -2}, {0, 6}, true},
        OneWayCase{"hidden_block_from_above", 180, 88, {0, 2}, {0, -6}, false},
        OneWayCase{"hidden_block_from_the_left", 180, 88, {-2, 0}, {6, 0}, false},
        OneWayCase{"hidden_block_from_the_right", 180, 88, {2, 0}, {-6, 0}, false},
        // An ordinary one-way platform: solid from above only.
        OneWayCase{"platform_from_above", 0, 180, {0, 2}, {0, -6}, true},
        OneWayCase{"platform_from_below", 0, 180, {0, -2}, {0, 6}, false},
        // The arc turned 135 degrees, to face down and left: a face 45 degrees off
        // its centre is solid only when the arc is wider than 90 degrees, and the
        // turn goes counter-clockwise (the left face, not the right one).
        OneWayCase{"arc_to_down_left_from_the_left", 135, 100, {-2, 0}, {6, 0}, true},
        OneWayCase{"arc_to_down_left_from_below", 135, 100, {0, -2}, {0, 6}, true},
        OneWayCase{"arc_to_down_left_from_the_right", 135, 100, {2, 0}, {-6, 0}, false},
        OneWayCase{"arc_to_down_left_from_above", 135, 100, {0, 2}, {0, -6}, false},
        OneWayCase{"narrow_arc_to_down_left_from_below", 135, 80, {0, -2}, {0, 6}, false},
        // The mover's layer is not in the effector's mask: plain collision from anywhere.
        OneWayCase{"masked_out_layer_collides_normally", 180, 88, {0, 2}, {0, -6}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ABodyHalfWayThroughIsNotSnappedOut) {
  // Rising through an upward-facing platform; it stops half-way inside, then falls back.
  Entity& platform = StaticBox("Platform", {0, 0}, {4, 1});
  platform.GetComponent<BoxCollider2D>()->usedByEffector = true;
  platform.AddComponent<PlatformEffector2D>();
  Entity& box = Body("Box", {0, -1.2f}, BodyType::Dynamic, {1, 1});
  auto& rb = *box.GetComponent<Rigidbody2D>();
  rb.SetGravityScale(0);
  rb.SetVelocity({0, 3});
  Step(12);  // about 0.72 up: overlapping the platform
  ASSERT_GT(Pos(box).y, -0.9f);
  rb.SetVelocity({0, 0});
  const float y = Pos(box).y;
  Step(5);
  EXPECT_NEAR(Pos(box).y, y, 1e-4f) << "a contact let through stays let through while the two overlap";
  // Disabling the effector later does not matter while the pair still touches.
  platform.GetComponent<PlatformEffector2D>()->enabled = false;
  Step(5);
  EXPECT_NEAR(Pos(box).y, y, 1e-4f);
}

}  // namespace
}  // namespace physics_test
