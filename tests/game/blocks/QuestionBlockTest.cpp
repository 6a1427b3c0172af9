// Question blocks: which hits count, the release of contents in order, the
// bounce, and the hidden block that only a jump from below finds.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/QuestionBlock.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/blocks/BlocksWorld.h"

namespace {

using engine::Entity;
using engine::Vec2;
using test::BlocksWorld;

// Dereferences without a check, so it may be used only on entities that carry the component.
game::QuestionBlock& Q(Entity& e) { return *e.GetComponent<game::QuestionBlock>(); }

/// A question block at (x, y) with plain child contents named `names`.
Entity& BlockWithContents(BlocksWorld& w, float x, float y, std::initializer_list<const char*> names) {
  engine::Scene::DeferAwake hold(w.scene());  // the children exist before the block's Awake
  Entity& block = w.Place("QuestionBlock", x, y, "Block");
  // The order of the names is the order of the children, and so the order in which the block gives
  // them out.
  for (const char* n : names) w.scene().CreateEntity(n, &block.transform());
  return block;
}

struct SideCase {
  const char* name;
  bool top, bottom, left, right;  // canHit…
  const char* tag;
  Vec2 normal;
  // A hit that counts does three things together: it plays the bump, raises the counter and
  // releases the content. Movement is listed separately because a hit from above can count without
  // it.
  bool counts;
  Vec2 bounce;  // the peak of the bounce, relative to the block's rest
};

class QuestionBlockSideTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(QuestionBlockSideTest, OnlyCountingSidesPlayReleaseAndBounce) {
  const SideCase& c = GetParam();
  BlocksWorld w;
  Entity& block = BlockWithContents(w, 5, 3, {"Content"});
  auto& q = Q(block);
  // All four sides are set in each row, before the first step, so no row depends on the prefab's
  // defaults.
  q.canHitTop = c.top;
  q.canHitBottom = c.bottom;
  q.canHitLeft = c.left;
  q.canHitRight = c.right;
  w.Step();
  Entity& other = w.Tagged("Other", c.tag);
  w.Begin(block, other, c.normal);
  w.Step();
  w.End(block, other);  // the next report of that body clears the hit
  const Vec2 peak = w.Peak(block);

  EXPECT_EQ(w.Played(block, "bump"), c.counts ? 1 : 0);
  EXPECT_EQ(q.GetHitCounter(), c.counts ? 1 : 0);
  // The lookup must also find inactive entities, because a content that was not released is still
  // inside the block and its result is dereferenced here.
  EXPECT_EQ(w.Named("Content")->activeSelf(), c.counts);
  EXPECT_NEAR(peak.x, c.bounce.x, 1e-4f);
  EXPECT_NEAR(peak.y, c.bounce.y, 1e-4f);
  EXPECT_TRUE((block.transform().position().xy() == Vec2{5, 3})) << "back at rest";
}

// The flag for the struck side decides: below_when_cleared sets the three other sides and still
// gets nothing. The corner row sets all four and a slanted normal matches none. An enemy is
// ignored even on an open side. A counted side hit pushes the block away from the hitter by 0.25.
INSTANTIATE_TEST_SUITE_P(
    Sides, QuestionBlockSideTest,
    ::testing::Values(SideCase{"default_from_below", false, true, false, false, "Player", test::FROM_BELOW, true, {0, 0.5f}},
                      SideCase{"default_landed_on", false, true, false, false, "Player", test::FROM_ABOVE, false, {}},
                      SideCase{"default_side", false, true, false, false, "Player", test::FROM_LEFT, false, {}},
                      SideCase{"corner", true, true, true, true, "Player", test::OBLIQUE, false, {}},
                      SideCase{"enemy_from_below", false, true, false, false, "Enemy", test::FROM_BELOW, false, {}},
                      SideCase{"top_counts_without_bounce", true, false, false, false, "Player", test::FROM_ABOVE, true, {}},
                      SideCase{"left", false, false, true, false, "Player", test::FROM_LEFT, true, {0.25f, 0}},
                      SideCase{"right", false, false, false, true, "Player", test::FROM_RIGHT, true, {-0.25f, 0}},
                      SideCase{"below_when_cleared", true, false, true, true, "Player", test::FROM_BELOW, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionBlockTest, ContentsComeOutInOrderOncePerTouchAndTheEmptyBlockStillBounces) {
  BlocksWorld w;
  Entity& elsewhere = w.scene().CreateEntity("Listed");
  // Far from the block, so that being moved onto it at release cannot be missed.
  elsewhere.transform().SetPosition({40, 1, 0});
  Entity& parent = w.scene().CreateEntity("Row");
  // Set away from the origin so that mixing up local and world positions would show in the
  // position checks below.
  parent.transform().SetPosition({1, 1, 0});
  Entity* blockPtr;
  {
    engine::Scene::DeferAwake hold(w.scene());
    blockPtr = &w.Place("QuestionBlock", 5, 3, "Block");
    blockPtr->transform().SetParent(&parent.transform());
    // Together with the two children this makes three contents, one for each round of the loop.
    Q(*blockPtr).objects.emplace_back(&elsewhere);  // listed ones come before the children
    w.scene().CreateEntity("Child A", &blockPtr->transform());
    w.scene().CreateEntity("Child B", &blockPtr->transform());
  }
  Entity& block = *blockPtr;
  auto& q = Q(block);
  w.Step();
  EXPECT_FALSE(w.Named("Child A")->activeSelf()) << "children wait inside the block";
  EXPECT_TRUE(elsewhere.activeSelf()) << "a listed content stays as the level placed it";

  Entity& player = w.Tagged("Hitter", "Player");
  auto& animator = *block.GetComponent<engine::Animator>();
  const char* order[] = {"Listed", "Child A", "Child B"};
  for (int hit = 0; hit < 3; ++hit) {
    w.Begin(block, player, test::FROM_BELOW);
    // If the second report counted too, the counter would be 2 after the first touch and the
    // contents would run ahead of the order table.
    w.Begin(block, player, test::FROM_BELOW);  // the same touch, a second collider
    Entity& content = *w.scene().Find(order[hit]);
    EXPECT_TRUE(content.activeSelf()) << order[hit];
    EXPECT_EQ(q.GetHitCounter(), hit + 1) << "one content per touch";
    // Read before any step, while the block is still at rest; during the bounce the block's own
    // position would have shifted.
    EXPECT_TRUE((content.transform().position() == block.transform().position() + engine::Vec3{0, 1, 0}));
    EXPECT_EQ(content.transform().parent(), &parent.transform()) << "released into the block's parent";
    // Both sides must agree: false after the first two hits, true after the third. The trigger may
    // be waiting or may already have been used up by the change to "Empty", so either one counts
    // as deactivated.
    EXPECT_EQ(animator.IsTriggerSet("deactivated") || animator.currentStateName() == "Empty", hit == 2);
    // Two Ends to match the two Begins, so that the next round opens a new touch instead of
    // continuing this one.
    w.End(block, player);
    w.End(block, player);
    // The bounce takes ten steps, so the next hit finds the block at rest and can start a bounce
    // of its own.
    w.Steps(12);
  }
  EXPECT_EQ(animator.currentStateName(), "Empty");
  EXPECT_EQ(w.Played(block, "bump"), 3);

  // Empty: the hit still sounds and bounces, and releases nothing.
  w.Begin(block, player, test::FROM_BELOW);
  EXPECT_NEAR(w.Peak(block).y, 0.5f, 1e-4f);
  // The counter follows released contents and not hits: four hits, three contents.
  EXPECT_EQ(q.GetHitCounter(), 3);
  EXPECT_EQ(w.Played(block, "bump"), 4);
}

TEST(QuestionBlockTest, AContentGoneBeforeItsTurnIsSkippedAndAListedChildComesOutOnce) {
  BlocksWorld w;
  Entity* blockPtr;
  {
    engine::Scene::DeferAwake hold(w.scene());
    blockPtr = &w.Place("QuestionBlock", 5, 3, "Block");
    // This one is both a child and listed, and must still be handed out only once.
    Entity& twice = w.scene().CreateEntity("Twice", &blockPtr->transform());
    Q(*blockPtr).objects.emplace_back(&twice);
    w.scene().CreateEntity("Doomed", &blockPtr->transform());
    w.scene().CreateEntity("Last", &blockPtr->transform());
  }
  Entity& block = *blockPtr;
  w.Step();
  // Destroyed before the first hit, while the block still has it in line. The second hit must pass
  // over it and give "Last" in the same touch, not spend itself on the gap.
  w.scene().Destroy(w.Named("Doomed"));
  Entity& player = w.Tagged("Hitter", "Player");
  std::vector<std::string> released;
  for (int hit = 0; hit < 3; ++hit) {
    w.Begin(block, player, test::FROM_BELOW);
    w.End(block, player);
    // A content counts as released once it is active and no longer a child of the block. It is
    // recorded once, so the list shows the order of release. A lookup that finds nothing is
    // skipped.
    for (const char* n : {"Twice", "Last"})
      if (Entity* e = w.Named(n); e && e->activeSelf() && e->transform().parent() != &block.transform() &&
                                         std::find(released.begin(), released.end(), n) == released.end())
        released.push_back(n);
    w.Steps(12);
  }
  EXPECT_EQ(released, (std::vector<std::string>{"Twice", "Last"}));
  // Three hits but only two releases: the lost content does not raise the counter, and the third
  // hit finds the block empty.
  EXPECT_EQ(Q(block).GetHitCounter(), 2);
  EXPECT_EQ(block.GetComponent<engine::Animator>()->currentStateName(), "Empty")
      << "the second hit gave the last content";
}

// A mushroom inside a block must not launch before it is released.
TEST(QuestionBlockTest, AMushroomInsideWaitsAndLaunchesWhenReleased) {
  BlocksWorld w;
  Entity* blockPtr;
  Entity* mushroom;
  {
    engine::Scene::DeferAwake hold(w.scene());
    mushroom = &w.Place("SuperMushroom", 5, 3, "Mushroom");  // earlier in scene order than its block
    blockPtr = &w.Place("QuestionBlock", 5, 3, "Block");
    mushroom->transform().SetParent(&blockPtr->transform());
  }
  // Long enough for a launch that came too early to show up as speed or as an active entity.
  w.Steps(10);
  auto* body = mushroom->GetComponent<engine::Rigidbody2D>();
  EXPECT_FALSE(mushroom->activeSelf());
  EXPECT_TRUE(body->velocity() == Vec2{});
  w.Begin(*blockPtr, w.Tagged("Hitter", "Player"), test::FROM_BELOW);
  w.Step();
  EXPECT_TRUE(mushroom->activeSelf());
  EXPECT_GT(body->velocity().x, 1.0f) << "launched by its own Start";
  // A release puts it one unit above the block, at y 4. The limit of 3.9 leaves room for what
  // gravity does in the first step.
  EXPECT_GE(mushroom->transform().position().y, 3.9f) << "it starts on the block's top";
}

// One player goes through three hidden blocks in turn, by walking, falling and jumping. Each part
// starts from where the one before left the player.
TEST(QuestionBlockTest, AHiddenBlockIsPassedFromTheSideAndFromAboveAndFoundFromBelow) {
  BlocksWorld w;
  game::PlayerMovement& pm = w.movement();
  // In the player's path, at its height: walked through.
  Entity& side = w.Place("QuestionBlockHidden", 3, 0, "Side Block");
  w.Step();
  // While hidden, the block sits on its own detector layer and not on "Ground". The layer is
  // checked again after each approach because it shows whether the block has been found.
  EXPECT_EQ(side.layer(), engine::LayerMask::NameToLayer("Player Detector"));
  EXPECT_FALSE(side.GetComponent<engine::SpriteRenderer>()->enabled);
  w.Axis("Horizontal", 1);
  for (int i = 0; i < 120 && pm.GetPosition().x < 5; ++i) w.Step();
  w.Axis("Horizontal", 0);
  EXPECT_GT(pm.GetPosition().x, 4.5f) << "walked through the hidden block";
  // Lets the player come to rest, since its x decides where the next block is placed.
  w.Steps(30);

  // Fallen onto from above: passed through, the player lands on the ground.
  Entity& below = w.Place("QuestionBlockHidden", pm.GetPosition().x, 1.5f, "Below Block");
  w.Step();
  // Lifts the body straight to y 4, above the block at 1.5, so the player can only meet it
  // falling.
  pm.GetComponent<engine::Rigidbody2D>()->SetPosition({pm.GetPosition().x, 4});
  w.Steps(60);
  EXPECT_NEAR(pm.GetPosition().y, 0.5f, 0.05f) << "fell through onto the ground";
  EXPECT_EQ(below.layer(), engine::LayerMask::NameToLayer("Player Detector")) << "still hidden";

  // Jumped into from below: the player is stopped, the block shows and gives its content.
  Entity* found;
  {
    engine::Scene::DeferAwake hold(w.scene());
    // Six units further on, clear of the two blocks that are still hidden.
    found = &w.Place("QuestionBlockHidden", pm.GetPosition().x + 6, 2.5f, "Found Block");
    w.scene().CreateEntity("Prize", &found->transform());
  }
  pm.GetComponent<engine::Rigidbody2D>()->SetPosition({found->transform().position().x, 0.5f});
  // Time to settle on the ground, from which the jump has to start.
  w.Steps(5);
  float peak = 0;
  w.Hold("Jump");
  for (int i = 0; i < 30; ++i) {
    w.Step();
    // The highest point is kept over the whole jump, because the height at the end would not tell
    // whether the jump was cut short.
    peak = std::max(peak, pm.GetPosition().y);
  }
  w.Release("Jump");
  EXPECT_LT(peak, 2.1f) << "the jump was stopped under the block";
  EXPECT_EQ(found->layer(), engine::LayerMask::NameToLayer("Ground"));
  EXPECT_TRUE(found->GetComponent<engine::SpriteRenderer>()->enabled);
  EXPECT_FALSE(Q(*found).invisibility);
  EXPECT_TRUE(w.Named("Prize")->activeSelf());
}

}  // namespace
