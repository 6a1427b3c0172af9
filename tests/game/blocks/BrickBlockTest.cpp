// Bricks that bounce, break and fall, the flying pieces, and the breakable
// add-on that answers grown bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/blocks/BrickBlock.h"
#include "game/blocks/DestroyBlock.h"
#include "game/blocks/PieceBlock.h"
#include "game/blocks/QuestionBlock.h"
#include "game/enemies/Enemy.h"
#include "game/level/WorldManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/blocks/BlocksWorld.h"

namespace {

using engine::Entity;
using engine::Vec2;
using test::BlocksWorld;

// Skips entities already marked for destruction, because they stay in the scene's list until the
// frame ends and would still be counted. The result keeps the order of that list, which the jump
// test relies on when it compares piece i with expected[i]. The pointers are borrowed from the
// scene and must not be used once a piece has been removed.
std::vector<Entity*> Pieces(BlocksWorld& w) {
  std::vector<Entity*> out;
  for (auto& e : w.scene().entities())
    if (e->GetComponent<game::PieceBlock>() && !e->pendingDestroy()) out.push_back(e.get());
  return out;
}

enum class Brick { Nothing, Bump, Break };

struct BrickCase {
  const char* name;
  const char* tag;
  Vec2 normal;
  // Copied onto the brick before its first step. Top, bottom and side name the face that is
  // struck, so FROM_BELOW goes with breakBottom.
  bool breakTop, breakBottom, breakSide;
  Brick outcome;
  // An offset from the resting place, not a position: {0, 0.5f} means the brick at (8, 3) rises to
  // (8, 3.5). {} means it does not move. Rows that expect Break never read it.
  Vec2 bounce;  // peak of the bounce
};

class BrickBlockContactTest : public ::testing::TestWithParam<BrickCase> {};

// The contact is reported by hand with a chosen normal, so each row tests the brick's decision
// alone and not the physics that would lead to it. Breaking, the pieces and the bump sound are all
// read before the next step, which means the brick has to answer inside the contact call.
TEST_P(BrickBlockContactTest, TagSideAndBreakFlagsDecide) {
  const BrickCase& c = GetParam();
  BlocksWorld w;
  Entity& brick = w.Place("BrickBlock", 8, 3, "Brick");
  auto& b = *brick.GetComponent<game::BrickBlock>();
  b.canBreakTop = c.breakTop;
  b.canBreakBottom = c.breakBottom;
  b.canBreakSide = c.breakSide;
  w.Step();
  Entity& other = w.Tagged("Other", c.tag);
  w.Begin(brick, other, c.normal);
  // Kept in a local because the next step removes a broken brick, and the reference must not be
  // touched after that.
  const bool broken = brick.pendingDestroy();
  EXPECT_EQ(broken, c.outcome == Brick::Break);
  EXPECT_EQ(Pieces(w).size(), c.outcome == Brick::Break ? 4u : 0u);
  EXPECT_EQ(w.Played(brick, "bump"), c.outcome == Brick::Bump ? 1 : 0);
  w.Step();
  if (broken) {
    EXPECT_FALSE(w.Named("Brick")) << "gone at the end of the frame";
  } else {
    // The contact is over before the bounce is followed. Peak runs the world until the brick is
    // back, so the line after the two peak checks can already expect the resting position.
    w.End(brick, other);
    const Vec2 peak = w.Peak(brick);
    EXPECT_NEAR(peak.x, c.bounce.x, 1e-4f);
    EXPECT_NEAR(peak.y, c.bounce.y, 1e-4f);
    // Compared without a tolerance, unlike the peak: a brick that came back slightly off would
    // drift a little further with every hit.
    EXPECT_TRUE((brick.transform().position().xy() == Vec2{8, 3}));
  }
}

// The break flags count only together with the right body. A player at the side gets nothing even
// with all three flags set, and a rolling enemy from below likewise. A platform breaks the brick
// from below or at a slant with every flag false. A sideways bounce goes away from the hitter and
// is half as long as the upward one: a hit from the left gives +0.25 in x, one from the right
// -0.25.
INSTANTIATE_TEST_SUITE_P(
    Contacts, BrickBlockContactTest,
    ::testing::Values(
        BrickCase{"player_below", "Player", test::FROM_BELOW, false, false, false, Brick::Bump, {0, 0.5f}},
        BrickCase{"player_lands", "Player", test::FROM_ABOVE, false, false, false, Brick::Nothing, {}},
        BrickCase{"player_side", "Player", test::FROM_LEFT, true, true, true, Brick::Nothing, {}},
        BrickCase{"player_corner", "Player", test::OBLIQUE, true, true, true, Brick::Nothing, {}},
        BrickCase{"player_below_breaks", "Player", test::FROM_BELOW, false, true, false, Brick::Break, {}},
        BrickCase{"player_lands_breaks", "Player", test::FROM_ABOVE, true, false, false, Brick::Break, {}},
        BrickCase{"rolling_left", "Enemy/Rolling", test::FROM_LEFT, false, false, false, Brick::Bump, {0.25f, 0}},
        BrickCase{"rolling_right", "Enemy/Rolling", test::FROM_RIGHT, false, false, false, Brick::Bump, {-0.25f, 0}},
        BrickCase{"rolling_side_breaks", "Enemy/Rolling", test::FROM_LEFT, false, false, true, Brick::Break, {}},
        BrickCase{"rolling_below", "Enemy/Rolling", test::FROM_BELOW, true, true, true, Brick::Nothing, {}},
        BrickCase{"walker_side", "Enemy", test::FROM_LEFT, false, false, true, Brick::Nothing, {}},
        BrickCase{"platform_below", "Platform", test::FROM_BELOW, false, false, false, Brick::Break, {}},
        BrickCase{"platform_slant", "Platform", test::OBLIQUE, false, false, false, Brick::Break, {}},
        BrickCase{"platform_above", "Platform", test::FROM_ABOVE, false, false, false, Brick::Nothing, {}},
        BrickCase{"platform_side", "Platform", test::FROM_RIGHT, false, false, false, Brick::Nothing, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the contact comes from a real jump through the physics, so the path from the key to the
// pieces is covered as a whole.
TEST(BrickBlockTest, AJumpBreaksABreakableBrickIntoFourPiecesThatGoWhenTheirSoundEnds) {
  BlocksWorld w;
  Entity& brick = w.Place("BrickBlock", 0, 2.5f, "Brick");
  brick.GetComponent<game::BrickBlock>()->canBreakBottom = true;
  w.Hold("Jump");
  std::vector<Entity*> pieces;
  // Stops at the first step that shows pieces, because the velocities and positions below are
  // launch values and would no longer match after further flight.
  for (int i = 0; i < 20 && pieces.empty(); ++i) {
    w.Step();
    pieces = Pieces(w);
  }
  w.Release("Jump");
  // Must be fatal: the loop below indexes four entries, and a shorter list would be read past its
  // end.
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_FALSE(w.Named("Brick"));
  // In order of creation: the two upper pieces, then the two lower ones, each pair mirrored in x.
  // Changing the order in which the brick makes its pieces breaks this table even if the picture
  // on screen stays the same.
  const Vec2 expected[] = {{3, 12}, {-3, 12}, {3, 8}, {-3, 8}};
  for (size_t i = 0; i < 4; ++i) {
    auto* body = pieces[i]->GetComponent<engine::Rigidbody2D>();
    EXPECT_TRUE(body->velocity() == expected[i]) << "piece " << i;
    EXPECT_TRUE((pieces[i]->transform().position().xy() == Vec2{0, 2.5f}));
  }
  // Needed between the two groups of checks: the ones above want the pieces still at the brick's
  // position, the ones below want them moved.
  w.Step();
  EXPECT_EQ(w.harness().audio().PlayedClips("PieceBlock").size(), 4u) << "the breaking sound, once per piece";
  EXPECT_TRUE(w.harness().audio().PlayedClips("Brick").empty()) << "no bump when it breaks";
  EXPECT_GT(pieces[0]->transform().position().x, 0.0f) << "the pieces fly";
  w.harness().RunSeconds(0.4f);  // the break sound lasts 0.35 s
  EXPECT_TRUE(Pieces(w).empty());
  EXPECT_FALSE(w.Named("Brick"));
}

// Two bricks fall side by side, one onto the player and one 4 units away onto bare ground, so both
// ways of ending a fall are seen in one run.
TEST(BrickBlockTest, AFallingBrickKillsThePlayerItLandsOnAndBreaksOnTheGround) {
  BlocksWorld w{true};
  game::PlayerMovement& pm = w.movement();
  Entity& onPlayer = w.Place("BrickBlock", pm.GetPosition().x, 3, "Over Player");
  Entity& onGround = w.Place("BrickBlock", pm.GetPosition().x + 4, 3, "Over Ground");
  // A brick without a body of its own gets one when it falls.
  engine::Scene& s = w.scene();
  s.Destroy(onGround.GetComponent<engine::Rigidbody2D>());
  // Lets the removal of the body take effect. The assertion after it matters, since otherwise the
  // later check for a body could be met by the old one instead of one added by Fall().
  w.Step();
  ASSERT_FALSE(onGround.GetComponent<engine::Rigidbody2D>());
  // Fall() has to work at once: the tag, the layer and the new dynamic body are all checked before
  // another step runs.
  onPlayer.GetComponent<game::BrickBlock>()->Fall();
  onGround.GetComponent<game::BrickBlock>()->Fall();
  EXPECT_EQ(onPlayer.tag(), "Platform/Falling");
  EXPECT_EQ(onPlayer.layer(), engine::LayerMask::NameToLayer("Ground"));
  ASSERT_TRUE(onGround.GetComponent<engine::Rigidbody2D>());
  EXPECT_EQ(onGround.GetComponent<engine::Rigidbody2D>()->bodyType(), engine::BodyType::Dynamic);
  for (int i = 0; i < 120 && !w.PlayerDied(); ++i) w.Step();
  EXPECT_TRUE(w.PlayerDied()) << "a falling brick on the head kills";
  EXPECT_GE(w.harness().audio().PlayedClips("Over Player").size(), 1u)
      << "it counts as the player hitting it from below";
  // The loop above ends with the player's death, which can come before the second brick has
  // reached the ground, so that brick gets more time here.
  w.Steps(60);
  EXPECT_FALSE(w.Named("Over Ground")) << "broken on the ground";
}

struct BreakCase {
  const char* name;
  const char* tag;
  // Written to isGrowing on the Player or the Enemy component, whichever the tag selects.
  bool grown;
  // Matters for a small player standing on the block: with it set the block holds, without it the
  // block breaks.
  bool growingCheck;
  Vec2 normal;
  bool breaks;
};

class DestroyBlockTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(DestroyBlockTest, GrownBodiesBreakItAndASmallPlayerOnlyByStandingOnIt) {
  const BreakCase& c = GetParam();
  BlocksWorld w;
  Entity& block = w.Place("DestroyBlock", 8, 3, "Breakable");
  block.GetComponent<game::DestroyBlock>()->growingCheck = c.growingCheck;
  w.Step();
  Entity& other = w.Tagged("Other", c.tag);
  // The tag picks the component by substring, and anything without "Player" in it gets an Enemy.
  // The untagged row therefore carries a grown Enemy and still must not break the block, which
  // shows that the tag is needed as well as the component.
  if (std::string(c.tag).find("Player") != std::string::npos) other.AddComponent<game::Player>().isGrowing = c.grown;
  else other.AddComponent<game::Enemy>().isGrowing = c.grown;
  w.Begin(block, other, c.normal);
  w.Begin(block, other, c.normal);  // a second collider, or the next step of the contact
  // Both reports arrive within one frame, while the block is marked but still in the scene. A
  // block that did not remember being broken would leave eight pieces here instead of four.
  EXPECT_EQ(block.pendingDestroy(), c.breaks);
  EXPECT_EQ(Pieces(w).size(), c.breaks ? 4u : 0u) << "broken once";
}

// A grown player or enemy breaks the block from each side tried here, even at a corner. A small
// player needs both a landing from above and growingCheck off; the same player from below fails. A
// small enemy fails even from above with the check off.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DestroyBlockTest,
    ::testing::Values(BreakCase{"grown_player_stands", "Player", true, true, test::FROM_ABOVE, true},
                      BreakCase{"grown_player_below", "Player", true, true, test::FROM_BELOW, true},
                      BreakCase{"grown_player_corner", "Player", true, true, test::OBLIQUE, true},
                      BreakCase{"small_player_stands", "Player", false, true, test::FROM_ABOVE, false},
                      BreakCase{"small_player_stands_unchecked", "Player", false, false, test::FROM_ABOVE, true},
                      BreakCase{"small_player_below_unchecked", "Player", false, false, test::FROM_BELOW, false},
                      BreakCase{"grown_enemy", "Enemy", true, true, test::FROM_LEFT, true},
                      BreakCase{"small_enemy", "Enemy", false, false, test::FROM_ABOVE, false},
                      BreakCase{"grown_untagged", "Untagged", true, true, test::FROM_ABOVE, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first and the last contact are the same landing from above. Only the reveal between them
// differs, so it alone must account for the different result.
TEST(DestroyBlockHiddenTest, AHiddenBreakableBlockIsNotBrokenFromAboveUntilRevealed) {
  BlocksWorld w;
  Entity& block = w.Place("QuestionBlockHiddenBreakable", 8, 3, "Hidden");
  w.Step();
  Entity& player = w.Tagged("Small", "Player");
  player.AddComponent<game::Player>();
  w.Begin(block, player, test::FROM_ABOVE);
  // Ends the touch so that the next Begin by the same player counts as a new one.
  w.End(block, player);
  EXPECT_FALSE(block.pendingDestroy());
  w.Begin(block, player, test::FROM_BELOW);  // found from below
  w.End(block, player);
  EXPECT_FALSE(block.GetComponent<game::QuestionBlock>()->invisibility);
  EXPECT_FALSE(block.pendingDestroy());
  // Outlasts the bounce started by the hit from below, five steps out and five back, so the
  // landing meets a block at rest.
  w.Steps(12);
  w.Begin(block, player, test::FROM_ABOVE);
  EXPECT_TRUE(block.pendingDestroy());
}

}  // namespace
