// A block hit from below bounces however many physics steps the frame runs:
// the hit is reported by a physics step and the bounce starts in the frame
// hook, and later steps of the same frame report the touch persisting or
// ending. Every bouncing block, at four frame rates, with the hit falling on
// each step of a frame.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/BouncingBlock.h"
#include "tests/game/blocks/BlocksWorld.h"

namespace {

using engine::Entity;
using engine::Vec2;
using test::BlocksWorld;

/// Rises into the block `delay` physics steps after it starts and drops away at
/// the hit, the way a jump meets a block; remembers which step of its frame
/// (1 = the first) reported the hit.
struct Riser : engine::Behaviour {
  int delay = 0;
  int steps = 0;
  int stepOfFrame = 0;
  int hitStep = 0;
  void FixedUpdate() override {
    ++stepOfFrame;
    if (steps++ == delay) GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 6});
  }
  void Update() override { stepOfFrame = 0; }
  void OnCollisionEnter(const engine::Collision&) override {
    if (hitStep == 0) hitStep = stepOfFrame;
    GetComponent<engine::Rigidbody2D>()->SetVelocity({0, -3});
  }
};

struct BlockCase {
  const char* templateName;
  const char* tag;  // the bodies the block answers from below
  const char* layer;
};

const BlockCase BLOCKS[] = {{"QuestionBlock", "Player", "Player"},
                            {"BrickBlock", "Player", "Player"},
                            {"OnOffBlock", "Player", "Player"},
                            {"UsedBlock", "Enemy", "Enemy"}};

class BumpFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(BumpFrameRateTest, EveryBlockBouncesOnceForAHitOnAnyStepOfAFrame) {
  const int fps = GetParam();
  for (const BlockCase& b : BLOCKS) {
    std::set<int> stepsHit;
    // The steps of a frame repeat every five steps at 20, 30 and 60 fps, so
    // five start delays put the hit on each step of a frame.
    for (int delay = 0; delay < 5; ++delay) {
      SCOPED_TRACE(std::string(b.templateName) + " at " + std::to_string(fps) + " fps, delay " +
                   std::to_string(delay));
      BlocksWorld w;
      Entity& block = w.Place(b.templateName, 20, 3, "Block");
      Entity& body = w.Tagged("Riser", b.tag);
      w.SetLayer(body, b.layer);
      body.transform().SetPosition({20, 2, 0});
      body.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
      body.AddComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
      auto& riser = body.AddComponent<Riser>();
      riser.delay = delay;

      const float rest = block.transform().position().y;
      int bounces = 0;
      bool up = false;
      for (int frame = 0; frame < fps * 2; ++frame) {
        w.harness().Frames(1, 1.0f / static_cast<float>(fps));
        const bool raised = block.transform().position().y > rest + 0.25f;
        if (raised && !up) ++bounces;
        up = raised;
      }
      ASSERT_GT(riser.hitStep, 0) << "the body never met the block";
      stepsHit.insert(riser.hitStep);
      EXPECT_EQ(bounces, 1) << "hit on step " << riser.hitStep << " of its frame";
      EXPECT_FLOAT_EQ(block.transform().position().y, rest) << "back at rest";
    }
    // 20 fps runs two or three steps a frame, 30 one or two, 60 and 144 one at most.
    const int most = fps == 20 ? 3 : fps == 30 ? 2 : 1;
    EXPECT_EQ(static_cast<int>(stepsHit.size()), most) << b.templateName;
  }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BumpFrameRateTest, ::testing::Values(20, 30, 60, 144),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
