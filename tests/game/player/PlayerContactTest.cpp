// The player's contact judgement: stomp, deaths, flag pole, falling platforms,
// traps and the growth mushroom, by tag and by the first contact normal.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Entity.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using engine::Vec2;
using test::PlayerWorld;

/// An enemy that counts the reactions it receives.
struct CountingEnemy : game::Enemy {
  // Raised by the override, which does nothing else, so a stomped enemy stays in the scene as it
  // was and can be stomped again.
  int stomps = 0;
  void StompedByPlayer() override { ++stomps; }
};

enum class Outcome { Nothing, Dies, Stomp, Climb, JumpOff, Grow };

// The switch has no default label, so a compiler that checks enum switches can point out an
// outcome added without a name; the last return serves values outside the enum.
const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::Nothing: return "nothing";
    case Outcome::Dies: return "dies";
    case Outcome::Stomp: return "stomp";
    case Outcome::Climb: return "climb";
    case Outcome::JumpOff: return "jump off";
    case Outcome::Grow: return "grow";
  }
  return "?";
}

struct ContactCase {
  const char* name;
  const char* tag;
  Vec2 normal;  // as seen by the player
  Outcome outcome;
};

// OBLIQUE has length 1 (0.36 + 0.64) but matches none of the four axes. It separates tags that
// need a clear direction, such as an ordinary enemy, from those that kill from any side, such as a
// trap.
const Vec2 UP{0, 1}, DOWN{0, -1}, LEFT{-1, 0}, RIGHT{1, 0}, OBLIQUE{0.6f, 0.8f};

class PlayerContactTableTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(PlayerContactTableTest, TagAndNormalDecideTheOutcome) {
  const ContactCase& c = GetParam();
  PlayerWorld w{true};
  game::PlayerMovement& pm = w.movement();
  w.Steps(3);
  // Jumping off starts from the pole, so this row has to climb first; the checks below then expect
  // the climb to be over and the automatic walk to have begun.
  if (c.outcome == Outcome::JumpOff) pm.ClimbFlagPole();
  // Taken after the climb has been started, so that a speed set by it is not mistaken for an
  // effect of the contact.
  const float vyBefore = pm.GetVelocity().y;

  engine::Entity& other = w.scene().CreateEntity("Other");
  other.SetTag(c.tag);
  // Added whatever the tag is, so a stomp wrongly given to a trap or a mushroom would be counted
  // too.
  auto& enemy = other.AddComponent<CountingEnemy>();
  engine::Collision collision;
  collision.entity = &other;
  collision.contacts.push_back({pm.GetPosition(), c.normal, 0});
  // Called directly with a collision built by hand, so the other entity needs no collider and no
  // step runs between the contact and the checks.
  w.player().ContactCheck(collision);

  // Each check compares in both directions: a row that expects a stomp also proves that the player
  // did not die, climb, jump off or grow.
  EXPECT_EQ(w.PlayerDied(), c.outcome == Outcome::Dies) << OutcomeName(c.outcome);
  EXPECT_EQ(enemy.stomps, c.outcome == Outcome::Stomp ? 1 : 0);
  if (c.outcome == Outcome::Stomp) {
    EXPECT_EQ(pm.GetVelocity().y, 15.0f);
  }
  // Leaves Nothing and Grow, the outcomes that must not touch the vertical speed.
  if (c.outcome != Outcome::Stomp && c.outcome != Outcome::Dies && c.outcome != Outcome::Climb &&
      c.outcome != Outcome::JumpOff) {
    EXPECT_EQ(pm.GetVelocity().y, vyBefore);
  }
  EXPECT_EQ(pm.GetIsClimbingFlagPole(), c.outcome == Outcome::Climb);
  EXPECT_EQ(pm.GetIsAutomaticWalk(), c.outcome == Outcome::JumpOff);
  EXPECT_EQ(w.player().isGrowing, c.outcome == Outcome::Grow);
  // The mushroom is only marked for removal at this point; it leaves the scene with a later step.
  EXPECT_EQ(other.pendingDestroy(), c.outcome == Outcome::Grow);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, PlayerContactTableTest,
    ::testing::Values(
        ContactCase{"enemy_landed_on", "Enemy", UP, Outcome::Stomp},
        ContactCase{"enemy_side_left", "Enemy", LEFT, Outcome::Dies},
        ContactCase{"enemy_side_right", "Enemy", RIGHT, Outcome::Dies},
        ContactCase{"enemy_lands_on_head", "Enemy", DOWN, Outcome::Dies},
        ContactCase{"enemy_oblique", "Enemy", OBLIQUE, Outcome::Nothing},
        ContactCase{"immortal_landed_on", "Enemy/Immortal", UP, Outcome::Dies},
        ContactCase{"immortal_side", "Enemy/Immortal", LEFT, Outcome::Dies},
        ContactCase{"immortal_oblique", "Enemy/Immortal", OBLIQUE, Outcome::Dies},
        ContactCase{"rolling_shell_landed_on", "Enemy/Rolling", UP, Outcome::Stomp},
        ContactCase{"rolling_shell_side", "Enemy/Rolling", RIGHT, Outcome::Dies},
        ContactCase{"rolling_shell_on_head", "Enemy/Rolling", DOWN, Outcome::Nothing},
        ContactCase{"shell_lying_side", "Enemy/Shrinking", LEFT, Outcome::Nothing},
        ContactCase{"shell_lying_landed_on", "Enemy/Shrinking", UP, Outcome::Stomp},
        ContactCase{"robot_side", "Enemy/Robot", LEFT, Outcome::Nothing},
        ContactCase{"falling_platform_on_head", "Platform/Falling", DOWN, Outcome::Dies},
        ContactCase{"falling_platform_stood_on", "Platform/Falling", UP, Outcome::Nothing},
        ContactCase{"platform_on_head", "Platform", DOWN, Outcome::Nothing},
        ContactCase{"trap_from_below", "Trap", UP, Outcome::Dies},
        ContactCase{"trap_oblique", "Trap", OBLIQUE, Outcome::Dies},
        ContactCase{"pole_side", "Goal/Pole", RIGHT, Outcome::Climb},
        ContactCase{"pole_landed_on", "Goal/Pole", UP, Outcome::Nothing},
        ContactCase{"pole_foot_while_climbing", "Goal/Bottom", UP, Outcome::JumpOff},
        ContactCase{"mushroom", "Super Mushroom", LEFT, Outcome::Grow},
        ContactCase{"untagged", "Untagged", DOWN, Outcome::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerContactTest, PoleFootFromTheSideDoesNothingAndAContactWithoutPointsIsIgnored) {
  PlayerWorld w{true};
  game::PlayerMovement& pm = w.movement();
  pm.ClimbFlagPole();
  engine::Entity& foot = w.scene().CreateEntity("Foot");
  foot.SetTag("Goal/Bottom");
  engine::Collision side;
  side.entity = &foot;
  // The same tag as the foot of the pole in the table but a sideways normal, so the climb must go
  // on.
  side.contacts.push_back({pm.GetPosition(), LEFT, 0});
  w.player().ContactCheck(side);
  EXPECT_TRUE(pm.GetIsClimbingFlagPole());

  engine::Entity& trap = w.scene().CreateEntity("Trap");
  trap.SetTag("Trap");
  // A trap kills from below and at a slant in the table, so survival here comes from the empty
  // contact list alone. The judgement goes by the first contact and must cope with there being
  // none.
  engine::Collision empty;
  empty.entity = &trap;
  w.player().ContactCheck(empty);
  EXPECT_FALSE(w.PlayerDied());
}

TEST(PlayerContactTest, MushroomGrowsOnceEvenWhenReportedTwiceBeforeItIsGone) {
  PlayerWorld w;
  engine::Entity& mushroom = w.scene().CreateEntity("Mushroom");
  mushroom.SetTag("Super Mushroom");
  engine::Collision c;
  c.entity = &mushroom;
  c.contacts.push_back({{0, 0}, LEFT, 0});
  w.player().ContactCheck(c);
  // The mushroom still exists during the second call, being only marked. A single powerup sound
  // shows that the repeat was turned away.
  w.player().ContactCheck(c);  // another collider of the player, same step
  EXPECT_TRUE(w.player().isGrowing);
  EXPECT_EQ(w.PlayedCount("powerup"), 1);
  w.Step();
  EXPECT_FALSE(w.scene().Find("Mushroom"));
}

// The same judgement through real contacts of the physics engine.
TEST(PlayerContactTest, LandingOnAnEnemyStompsItAndWalkingIntoItKills) {
  PlayerWorld w{true};
  game::PlayerMovement& pm = w.movement();
  const Vec2 start = pm.GetPosition();

  // An enemy box standing on the ground 4 units to the right.
  engine::Entity& enemyEntity = w.scene().CreateEntity("Ghost");
  enemyEntity.SetTag("Enemy");
  enemyEntity.transform().SetPosition({start.x + 4, start.y, 0});
  auto& body = enemyEntity.AddComponent<engine::Rigidbody2D>();
  // Kinematic, so the enemy neither falls nor gives way when the player lands on it or walks into
  // it.
  body.SetBodyType(engine::BodyType::Kinematic);
  enemyEntity.AddComponent<engine::BoxCollider2D>().size = {0.9f, 0.9f};
  w.SetLayer(enemyEntity, "Enemy");
  auto& enemy = enemyEntity.AddComponent<CountingEnemy>();

  // Drop the player onto it from above.
  pm.body()->SetPosition({start.x + 4, start.y + 3});
  for (int i = 0; i < 100 && enemy.stomps == 0; ++i) w.Step();
  // At least one rather than exactly one, since more than one collider of the player may report
  // the landing in the same step.
  EXPECT_GE(enemy.stomps, 1);
  EXPECT_FALSE(w.PlayerDied());
  // Below the 15 that a stomp sets, to leave room for gravity having slowed the bounce already.
  EXPECT_GT(pm.GetVelocity().y, 10.0f) << "bounced up";

  // Now walk into its side.
  enemyEntity.transform().SetPosition({start.x + 4, start.y, 0});
  pm.body()->SetPosition(start);
  // Clears the speed left from the bounce, which would otherwise carry the player upwards from its
  // starting point.
  pm.body()->SetVelocity({0, 0});
  w.Steps(40);  // settle on the ground
  w.Axis("Horizontal", 1);
  for (int i = 0; i < 200 && !w.PlayerDied(); ++i) w.Step();
  EXPECT_TRUE(w.PlayerDied());
  EXPECT_TRUE(pm.GetIsDying());
}

TEST(PlayerContactTest, WalkingIntoThePoleLiftsThePlayerAndSlidesItDown) {
  PlayerWorld w{true};
  game::PlayerMovement& pm = w.movement();
  const Vec2 start = pm.GetPosition();

  engine::Entity& pole = w.scene().CreateEntity("Pole");
  pole.SetTag("Goal/Pole");
  w.SetLayer(pole, "Ground");
  // Ten units high and centred on y = 5, so the pole reaches from 0 to 10 and the player meets its
  // side, not its top.
  pole.transform().SetPosition({start.x + 2, 5, 0});
  pole.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType::Static);
  pole.AddComponent<engine::BoxCollider2D>().size = {0.2f, 10};

  w.Axis("Horizontal", 1);
  for (int i = 0; i < 100 && !pm.GetIsClimbingFlagPole(); ++i) w.Step();
  ASSERT_TRUE(pm.GetIsClimbingFlagPole());
  // The grab (from the contact report) lifts by 0.25; each later frame slides 5 x 0.02 down.
  w.Steps(3);
  // Three slides of 0.1 outweigh the lift: 0.25 - 0.3 puts the player 0.05 below its starting
  // height.
  EXPECT_NEAR(pm.GetPosition().y, start.y + 0.25f - 3 * 0.1f, 2e-3f);
  // The axis is still held to the right, so a speed of exactly zero shows that climbing ignores
  // the walking input.
  EXPECT_EQ(pm.GetVelocity().x, 0.0f);
}

}  // namespace
