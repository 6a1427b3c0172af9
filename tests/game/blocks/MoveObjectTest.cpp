// The linear mover on its own, and the block bounce built on it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/blocks/BouncingBlock.h"
#include "game/blocks/MoveObject.h"
#include "support/Harness.h"

namespace {

using engine::Vec2;
using game::MoveObject;

struct LegCase {
  const char* name;
  // A plain function pointer, which the lambdas in the table fit because they capture nothing.
  // Each test builds its own fresh mover with it, so no progress is shared between rows.
  MoveObject (*make)();
  // Exact in both directions: the mover must not report its end one step earlier, nor need one
  // more.
  int stepsToEnd;  // steps of 0.02 s until ReachedEnd
  Vec2 end;
};

class MoveObjectLegTest : public ::testing::TestWithParam<LegCase> {
 protected:
  // The mover reads the step length from this global and there is no harness here to set it.
  // TearDown puts it back to 0 so that the value does not leak into other tests.
  void SetUp() override { engine::Time::deltaTime = 0.02f; }
  void TearDown() override { engine::Time::deltaTime = 0; }
};

// For a row with 5 steps the loop makes steps 1 to 4, each of which must leave the leg open, and
// the call after the loop makes the fifth, which must close it.
TEST_P(MoveObjectLegTest, ReachesTheEndOnTheExpectedStepAndStaysThere) {
  const LegCase& c = GetParam();
  MoveObject m = c.make();
  Vec2 p;
  for (int i = 1; i < c.stepsToEnd; ++i) {
    p = m.NextPosition();
    EXPECT_FALSE(m.ReachedEnd()) << "step " << i << " at (" << p.x << ", " << p.y << ")";
  }
  p = m.NextPosition();
  EXPECT_TRUE(m.ReachedEnd());
  EXPECT_NEAR(p.x, c.end.x, 1e-5f);
  EXPECT_NEAR(p.y, c.end.y, 1e-5f);
  // A step past the end must neither overshoot nor turn back. It is compared with == where the
  // arrival itself is allowed a small tolerance.
  p = m.NextPosition();
  EXPECT_TRUE(p == c.end);
}

// Makers 1 and 2 are given a time, 3 and 4 a speed from which the time follows. For speed_to_point
// the length of (3, 4) is 5, at speed 25 that is 0.2 s, or 10 steps of 0.02 s. timed_offset shows
// that maker 1 takes an offset: {1, 1} plus {-1, 0} ends at {0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Legs, MoveObjectLegTest,
    ::testing::Values(
        // The bounce from below: 0.5 at 5 takes 0.1 s.
        LegCase{"bounce_up", [] { return MoveObject::CreateMoveObject3({2, 3}, {0, 0.5f}, 5); }, 5, {2, 3.5f}},
        LegCase{"bounce_back", [] { return MoveObject::CreateMoveObject3({2, 3.5f}, {0, -0.5f}, 5); }, 5, {2, 3}},
        LegCase{"side_push", [] { return MoveObject::CreateMoveObject3({0, 0}, {0.25f, 0}, 2.5f); }, 5, {0.25f, 0}},
        LegCase{"speed_to_point", [] { return MoveObject::CreateMoveObject4({0, 0}, {3, 4}, 25); }, 10, {3, 4}},
        LegCase{"timed_offset", [] { return MoveObject::CreateMoveObject1({1, 1}, {-1, 0}, 0.06f); }, 3, {0, 1}},
        LegCase{"timed_to_point", [] { return MoveObject::CreateMoveObject2({0, 0}, {0, -2}, 0.1f); }, 5, {0, -2}},
        // No length: the derived duration is 0 and the first step ends it.
        LegCase{"zero_length", [] { return MoveObject::CreateMoveObject3({4, 4}, {0, 0}, 5); }, 1, {4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// Before the first step no time has passed in either case, so the answer has to come from the
// positions.
TEST(MoveObjectTest, ReachedEndBeforeAnyStepOnlyWhenStartAndEndCoincide) {
  EXPECT_FALSE(MoveObject::CreateMoveObject3({0, 0}, {0, 0.5f}, 5).ReachedEnd());
  EXPECT_TRUE(MoveObject::CreateMoveObject4({1, 2}, {1, 2}, 5).ReachedEnd());
}

TEST(MoveObjectTest, NeitherDurationNorSpeedFailsEveryStepAndLeavesTheRecordAsItWas) {
  engine::Time::deltaTime = 0.02f;
  // A real distance with speed 0, so no duration can be worked out. This differs from the
  // zero_length row, where the speed is valid and the leg just ends at once.
  MoveObject m = MoveObject::CreateMoveObject3({1, 1}, {0, 1}, 0);
  // Two rounds, because a first failure that changed the record could let the second step through
  // or make it fail differently.
  for (int i = 0; i < 2; ++i) {
    try {
      m.NextPosition();
      ADD_FAILURE() << "no error on step " << i;
    } catch (const std::runtime_error& e) {
      // Compared byte for byte, so the Polish letters must keep the same encoding here and in the
      // mover.
      EXPECT_STREQ(e.what(), "moveTime i moveSpeed są równe 0.");
    }
  }
  EXPECT_FALSE(m.ReachedEnd());
  // Reset by hand, as this test does not use the fixture that does it for the legs.
  engine::Time::deltaTime = 0;
}

/// A block that bounces when told to, with any speed.
struct TestBlock : game::BouncingBlock {
  Vec2 offset{0, 0.5f};
  float speed = 5;
  // A request for one bounce: Update uses it up in the next frame whether or not the bounce is
  // accepted.
  bool hit = false;
  int stepsAfterMove = 0;
  // The bounce is only started here; the movement happens in FixedUpdate, so the step that starts
  // a bounce and the steps that move the block are counted apart in the tests.
  void Update() override {
    if (hit) StartBounce(offset, speed);
    hit = false;
  }
  void FixedUpdate() override {
    BouncingBlock::FixedUpdate();
    ++stepsAfterMove;  // skipped when the leg fails
  }
  // True on the way out only. On the way back it is false while IsBouncing() still holds, which
  // lets the test tell the two legs apart.
  bool outward() const { return moveStart; }
};

TEST(BlockBounceTest, UpFiveStepsBackFiveStepsAndNoSecondBounceWhileUnderWay) {
  test::Harness h;
  engine::Entity& e = h.scene().CreateEntity("Block");
  // The depth of 5 is there to be lost: starting at 0 would hide that the bounce writes 0 into z.
  e.transform().SetPosition({3, 2, 5});
  auto& block = e.AddComponent<TestBlock>();
  h.Step();
  block.hit = true;
  h.Step();  // the frame's Update starts the bounce
  ASSERT_TRUE(block.outward());
  for (int i = 1; i <= 5; ++i) {
    if (i == 2) block.hit = true;  // hit again while bouncing: ignored
    h.Step();
    EXPECT_EQ(e.transform().position().z, 0.0f) << "depth is 0 from the first bounce step";
    // With 0.5 to cover at speed 5 the leg lasts 0.1 s, so the flag holds for steps 1 to 4 and
    // drops on step 5, when the top is reached.
    EXPECT_EQ(block.outward(), i < 5) << "outward leg on step " << i;
  }
  EXPECT_NEAR(e.transform().position().y, 2.5f, 1e-5f);
  for (int i = 1; i <= 5; ++i) {
    h.Step();
    EXPECT_EQ(block.IsBouncing(), i < 5) << "return leg on step " << i;
  }
  EXPECT_NEAR(e.transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(e.transform().position().x, 3.0f, 1e-5f);
  // Time for a second bounce to show itself, had the hit from step 2 been stored.
  h.Step(3);
  EXPECT_FALSE(block.IsBouncing()) << "the ignored hit did not queue a second bounce";
}

TEST(BlockBounceTest, AZeroSpeedBounceLogsTheMoversErrorAndStopsOnlyThatStep) {
  test::Harness h;
  engine::LogCapture log;
  engine::Entity& e = h.scene().CreateEntity("Block");
  e.transform().SetPosition({0, 1, 0});
  auto& block = e.AddComponent<TestBlock>();
  block.speed = 0;
  block.hit = true;
  h.Step(2);
  // The first two steps may already have logged errors, so both counters are read here and only
  // the difference over the next three steps is judged.
  const int before = block.stepsAfterMove;
  const int errorsBefore = log.Count(engine::LogLevel::Error);
  h.Step(3);
  EXPECT_EQ(block.stepsAfterMove, before) << "the rest of the failing hook does not run";
  EXPECT_EQ(log.Count(engine::LogLevel::Error) - errorsBefore, 3) << "one error per step";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "moveTime i moveSpeed są równe 0."));
  EXPECT_EQ(e.transform().position().y, 1.0f);
  // A leg that fails on each step never reaches its end, so the block stays in the outward state
  // and its position does not change.
  EXPECT_TRUE(block.outward());
}

}  // namespace
