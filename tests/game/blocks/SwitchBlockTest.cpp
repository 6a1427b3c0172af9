// Used blocks that answer enemies, the on-off block and the P-switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/Coin.h"
#include "game/blocks/FirebarOnOffBlock.h"
#include "game/blocks/OnOffBlock.h"
#include "game/blocks/PSwitch.h"
#include "game/blocks/UsedBlock.h"
#include "game/enemies/Firebar.h"
#include "tests/game/blocks/BlocksWorld.h"

namespace {

using engine::Entity;
using engine::Vec2;
using test::BlocksWorld;

// Checks how used blocks, the two on-off blocks and the P-switch answer touches. Many tests report
// touches through Begin and End, and call Begin twice to stand for a body whose two colliders
// report the same touch: the effect must come once. Where a later touch has to count as new, End
// is called as often first. The tests with a walker or shell move real bodies instead, so the
// physics decides when they meet the block. The first suite runs from a table, one row for each
// kind of touch.
struct UsedCase {
  const char* name;
  const char* tag;
  Vec2 normal;
  // A row without the sound has no bounce either: the two come together.
  bool sounds;
  // Furthest offset from rest, pointing away from the toucher: a hit on the left side pushes the
  // block 0.25 to the right.
  Vec2 bounce;
};

class UsedBlockContactTest : public ::testing::TestWithParam<UsedCase> {};

// Reports a whole touch, with both colliders arriving and both leaving, and only then measures the
// bounce. The bounce therefore has to carry on after the enemy has gone.
TEST_P(UsedBlockContactTest, EnemiesBounceItAndThePlayerDoesNot) {
  const UsedCase& c = GetParam();
  BlocksWorld w;
  Entity& block = w.Place("UsedBlock", 8, 3, "Used");
  w.Step();
  Entity& other = w.Tagged("Other", c.tag);
  w.Begin(block, other, c.normal);
  w.Begin(block, other, c.normal);  // one touch, two colliders
  w.Step();
  w.End(block, other);
  w.End(block, other);
  // A count of 2 would mean that the second collider had acted as a touch of its own.
  EXPECT_EQ(w.Played(block, "bump"), c.sounds ? 1 : 0);
  const Vec2 peak = w.Peak(block);
  EXPECT_NEAR(peak.x, c.bounce.x, 1e-4f);
  EXPECT_NEAR(peak.y, c.bounce.y, 1e-4f);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Contacts, UsedBlockContactTest,
    ::testing::Values(UsedCase{"player_below", "Player", test::FROM_BELOW, false, {}},
                      UsedCase{"enemy_below", "Enemy", test::FROM_BELOW, true, {0, 0.5f}},
                      UsedCase{"rolling_left", "Enemy/Rolling", test::FROM_LEFT, true, {0.25f, 0}},
                      UsedCase{"enemy_right", "Enemy", test::FROM_RIGHT, true, {-0.25f, 0}},
                      UsedCase{"enemy_on_top", "Enemy", test::FROM_ABOVE, false, {}},
                      UsedCase{"enemy_corner", "Enemy", test::OBLIQUE, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A body on an enemy layer with a tag, moved through the hidden block's reach.
Entity& Walker(BlocksWorld& w, const std::string& name, const std::string& tag, Vec2 at) {
  Entity& e = w.Tagged(name, tag);
  // The layer is the same for a walking and a rolling enemy, so the tag alone tells them apart.
  w.SetLayer(e, "Enemy");
  e.transform().SetPosition({at.x, at.y, 0});
  auto& body = e.AddComponent<engine::Rigidbody2D>();
  // Without gravity the body keeps its height beside the block, and nothing but the test or a
  // contact changes its speed.
  body.SetGravityScale(0);
  e.AddComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
  return e;
}

// An enemy walks into the block's side and stops against it: one bump, and
// the return leg that touches the resting enemy again starts no other; an
// enemy that leaves and comes back bumps it again.
TEST(UsedBlockTest, AnEnemyRestingAgainstItBumpsItOnceUntilItLeaves) {
  BlocksWorld w;
  Entity& block = w.Place("UsedBlock", 20, 3, "Used");
  w.Step();
  // The block's box spans x 19.5 to 20.5; the walker's 0.8 wide box starts clear of it.
  Entity& walker = Walker(w, "Walker", "Enemy", {18.9f, 3.5f});
  auto* body = walker.GetComponent<engine::Rigidbody2D>();
  // The walker's right edge starts at 19.3, 0.2 short of the block. At 1.25 units a second it
  // arrives after about 0.16 s, and the rest of the 150 steps leaves time for the bounce and the
  // return against the waiting enemy.
  body->SetVelocity({1.25f, 0});
  w.Steps(150);
  EXPECT_EQ(w.Played(block, "bump"), 1);
  EXPECT_FLOAT_EQ(block.transform().position().x, 20) << "at rest";

  // Backs off for 25 steps and returns for up to 50 at the same speed, enough to cover the gap and
  // press against the block again.
  body->SetVelocity({-2, 0});
  w.Steps(25);
  body->SetVelocity({2, 0});
  w.Steps(50);
  EXPECT_EQ(w.Played(block, "bump"), 2);
}

TEST(UsedBlockHiddenTest, AWalkerLeavesARollingOnlyBlockHiddenAndARollingShellRevealsItForGood) {
  BlocksWorld w;
  Entity& block = w.Place("UsedBlockHidden", 20, 3, "Hidden");
  // Set before the first step, so the block never runs with the ordinary setting.
  block.GetComponent<game::UsedBlock>()->onlyRollingTrigger = true;
  w.Step();
  EXPECT_EQ(block.layer(), engine::LayerMask::NameToLayer("Enemy Detector"));
  EXPECT_FALSE(block.GetComponent<engine::SpriteRenderer>()->enabled);
  // While hidden the block has no solid box; the trigger circle alone notices enemies.
  EXPECT_FALSE(block.GetComponent<engine::BoxCollider2D>()->enabled);
  auto* sensor = block.GetComponent<engine::CircleCollider2D>();
  ASSERT_TRUE(sensor);
  EXPECT_TRUE(sensor->isTrigger);
  EXPECT_EQ(sensor->radius, 0.75f);

  // Within the circle (radius 0.75 around the block's centre at (20, 3.5)) and
  // clear of its box: a walking enemy does not count here.
  auto& used = *block.GetComponent<game::UsedBlock>();
  Entity& walker = Walker(w, "Walker", "Enemy", {20.65f, 3.5f});
  w.Steps(3);
  EXPECT_TRUE(used.invisibility);
  // The walker must be gone before the shell takes the same spot, or the reveal could not be put
  // down to the shell.
  w.scene().Destroy(&walker);
  w.Steps(2);

  Entity& shell = Walker(w, "Shell", "Enemy/Rolling", {20.65f, 3.5f});
  w.Steps(3);
  EXPECT_FALSE(used.invisibility);
  EXPECT_EQ(block.layer(), engine::LayerMask::NameToLayer("Ground"));
  EXPECT_TRUE(block.GetComponent<engine::SpriteRenderer>()->enabled);
  EXPECT_TRUE(block.GetComponent<engine::BoxCollider2D>()->enabled);
  // With the sensor off, a later arrival or departure has nothing left to trigger.
  EXPECT_FALSE(sensor->enabled);
  shell.transform().SetPosition({30, 3.5f, 0});
  w.Steps(3);
  EXPECT_FALSE(used.invisibility) << "revealed for good";
}

TEST(UsedBlockHiddenTest, AnyEnemyRevealsAnOrdinaryHiddenBlock) {
  BlocksWorld w;
  Entity& block = w.Place("UsedBlockHidden", 20, 3, "Hidden");
  w.Step();
  // The walker's box reaches x 19.75, inside the circle, whose left edge is at 19.25.
  Walker(w, "Walker", "Enemy", {19.35f, 3.2f});
  w.Steps(3);
  EXPECT_FALSE(block.GetComponent<game::UsedBlock>()->invisibility);
}

TEST(OnOffBlockTest, EveryHitFromBelowTogglesButOnlyOneBounceRunsAtATime) {
  BlocksWorld w;
  Entity& block = w.Place("OnOffBlock", 8, 3, "Switch");
  auto& sw = *block.GetComponent<game::OnOffBlock>();
  auto& animator = *block.GetComponent<engine::Animator>();
  w.Step();
  Entity& player = w.Tagged("Hitter", "Player");

  // Landing on it or touching a side does nothing.
  for (Vec2 n : {test::FROM_ABOVE, test::FROM_LEFT, test::OBLIQUE}) {
    w.Begin(block, player, n);
    w.End(block, player);
  }
  w.Step();
  EXPECT_FALSE(sw.GetIsOn());

  w.Begin(block, player, test::FROM_BELOW);
  w.Begin(block, player, test::FROM_BELOW);  // the same touch: one toggle
  w.Step();
  w.End(block, player);
  w.End(block, player);
  EXPECT_TRUE(sw.GetIsOn());
  EXPECT_TRUE(animator.GetBool("on"));
  // Two steps on, the first bounce is still under way when the next hit comes.
  w.Steps(2);
  w.Begin(block, player, test::FROM_BELOW);  // a second hit during the bounce
  w.Step();
  w.End(block, player);
  EXPECT_FALSE(sw.GetIsOn());
  EXPECT_FALSE(animator.GetBool("on"));
  EXPECT_EQ(animator.currentStateName(), "Off");
  // Both hits toggle and sound; only the second bounce is left out.
  EXPECT_EQ(w.Played(block, "bump"), 2);
  // The first bounce finishes and no second one follows.
  w.Steps(12);
  EXPECT_TRUE((block.transform().position().xy() == Vec2{8, 3}));
  // Peak covers movement from here on, so a second bounce that had merely been put off would show
  // as a height above zero.
  EXPECT_NEAR(w.Peak(block).y, 0.0f, 1e-6f);
}

TEST(PSwitchTest, TouchTurnsTheGroupsVisibleEntitiesIntoCollectibleCoinsOnce) {
  BlocksWorld w;
  Entity& group = w.scene().CreateEntity("Group");
  for (int i = 0; i < 3; ++i) {
    Entity& brick = w.Place("BrickBlock", 10.0f + i, 3, "Brick " + std::to_string(i));
    brick.transform().SetParent(&group.transform());
  }
  // A child of the group with no sprite, to show that the switch converts only what can be seen.
  Entity& marker = w.scene().CreateEntity("Marker", &group.transform());
  Entity& sw = w.Place("PSwitch", 4, 0, "Switch");
  sw.GetComponent<game::PSwitch>()->m_PSwitch = &group;
  // Coins from this template pop when released, so the switch has to make its own copies
  // collectible.
  sw.GetComponent<game::PSwitch>()->m_Coin.key = "Coin";  // the block coin's template
  w.Step();

  // An enemy walking into it converts nothing.
  w.Begin(sw, w.Tagged("Walker", "Enemy"), test::FROM_LEFT);
  w.Step();
  EXPECT_TRUE(w.scene().FindObjectsOfType<game::Coin>().empty());
  EXPECT_TRUE(w.Named("Brick 0"));

  Entity& player = w.Tagged("Presser", "Player");
  w.Begin(sw, player, test::FROM_LEFT);
  w.Begin(sw, player, test::FROM_LEFT);  // the other collider of the same touch
  w.Step();
  std::vector<game::Coin*> coins = w.scene().FindObjectsOfType<game::Coin>();
  ASSERT_EQ(coins.size(), 3u);
  // Expects the coins in the order of the bricks: coin 1 stands at x 11, where "Brick 1" was.
  for (int i = 0; i < 3; ++i) {
    Entity& coin = coins[static_cast<size_t>(i)]->entity();
    EXPECT_TRUE(coins[static_cast<size_t>(i)]->collectible);
    EXPECT_TRUE((coin.transform().position().xy() == Vec2{10.0f + i, 3}));
    EXPECT_EQ(coin.layer(), engine::LayerMask::NameToLayer("Collectible"));
    // A static body keeps the coin hanging where the brick was instead of falling.
    EXPECT_EQ(coin.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::BodyType::Static);
    EXPECT_FALSE(w.Named("Brick " + std::to_string(i)));
  }
  EXPECT_EQ(w.Named("Marker"), &marker) << "an entity without a sprite stays";
  EXPECT_EQ(w.Named("Group"), &group);

  // The shared template is left alone: a block coin made from it later still pops.
  Entity& blockCoin = w.Place("Coin", 32, 5, "Block Coin");
  EXPECT_FALSE(blockCoin.GetComponent<game::Coin>()->collectible);
  w.Step();
  EXPECT_GT(blockCoin.GetComponent<engine::Rigidbody2D>()->velocity().y, 7.0f);
}

TEST(FirebarOnOffBlockTest, EachHitFromBelowSwapsTheTwoBarsOnce) {
  BlocksWorld w;
  // The return type is spelled out because a plain lambda would return a copy of the bar, not the
  // one in the scene. The ball count is set before the first step, so each bar is built with its
  // own number.
  auto bar = [&](const char* name, float x, int balls) -> game::Firebar& {
    auto& f = *w.Place("Firebar", x, 6, name).GetComponent<game::Firebar>();
    f.numberOfBalls = balls;
    return f;
  };
  game::Firebar& left = bar("Left Bar", 4, 3);
  game::Firebar& right = bar("Right Bar", 12, 5);
  Entity& block = w.Place("FirebarOnOffBlock", 8, 3, "Switch");
  auto& sw = *block.GetComponent<game::FirebarOnOffBlock>();
  sw.firebar1 = &left;
  sw.firebar2 = &right;
  w.Step();
  // Counts the balls hanging from the bar, so the checks cover what was rebuilt as well as the
  // number stored.
  auto balls = [](game::Firebar& f) { return static_cast<int>(f.transform().childCount()); };
  ASSERT_EQ(balls(left), 3);
  ASSERT_EQ(balls(right), 5);

  Entity& player = w.Tagged("Hitter", "Player");
  for (Vec2 n : {test::FROM_ABOVE, test::FROM_LEFT}) {  // not from below: nothing
    w.Begin(block, player, n);
    w.End(block, player);
  }
  EXPECT_EQ(left.numberOfBalls, 3);

  w.Begin(block, player, test::FROM_BELOW);
  // Two swaps would give 3 and 5 again and look like no swap at all; the unequal counts make a
  // single one visible.
  w.Begin(block, player, test::FROM_BELOW);  // the other collider: no swap back
  w.Step();
  EXPECT_EQ(left.numberOfBalls, 5);
  EXPECT_EQ(right.numberOfBalls, 3);
  EXPECT_EQ(balls(left), 5);
  EXPECT_EQ(balls(right), 3);
  // Both colliders have to leave, or the next Begin would still belong to the old touch and swap
  // nothing.
  w.End(block, player);
  w.End(block, player);

  w.Begin(block, player, test::FROM_BELOW);
  w.Step();
  EXPECT_EQ(left.numberOfBalls, 3);
  EXPECT_EQ(right.numberOfBalls, 5);
  EXPECT_EQ(balls(left), 3);
  EXPECT_EQ(balls(right), 5);
}

}  // namespace
