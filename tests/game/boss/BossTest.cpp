// The boss: its motion under the player's mirrored input (its own speed, jump
// and dash figures), its zone, its contacts; the sword and the collapsing
// bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/boss/Boss.h"
#include "game/boss/BossMovement.h"
#include "game/boss/PieceBridge.h"
#include "game/boss/SwordBridge.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

using engine::Entity;
using engine::EntityRef;
using engine::Vec3;

constexpr float EPS = 1e-4f;
// One physics step of normal gravity (9.81 x 6.8 x 0.02 s): a launch speed
// shows reduced by it after the step that launches.
constexpr float ONE_STEP_OF_GRAVITY = 9.81f * 6.8f * 0.02f;

// The player standing at x = 0 on flat ground, the boss standing at `bossX`
// with its zone widened so that the player stays inside it however far the
// boss runs. With `freezePlayer` the player ignores the input (the boss does
// not), so the player does not run into the boss.
struct BossWorld {
  test::PlayerWorld w;
  EntityRef boss;
  game::BossMovement* bm = nullptr;

  explicit BossWorld(float bossX = 4, bool freezePlayer = true) {
    Entity* e = w.harness().Spawn("Boss", {bossX, 0.0f, 0});
    if (!e) {
      ADD_FAILURE() << "the Boss template did not instantiate";
      std::abort();
    }
    boss = e;
    bm = e->GetComponent<game::BossMovement>();
    e->FindChild("Zone")->GetComponent<engine::BoxCollider2D>()->size = {80, 8};
    if (freezePlayer) w.movement().FreezeInput();
    for (int i = 0; i < 50 && !bm->GetIsGrounded(); ++i) w.Step();
    w.Steps(3);
  }
  /// Runs n steps and returns the boss's speed after each one.
  std::vector<float> Speeds(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      w.Step();
      out.push_back(bm->GetCurrentSpeedX());
    }
    return out;
  }
  void MovePlayerOut() { w.movement().entity().transform().SetPosition({-60, 0.6f, 0}); }
};

TEST(BossMovementTest, MirrorsTheSteeringWithItsOwnSlowStart) {
  struct Case {
    float axis;
    float vxSign;
    float scaleX;
  } cases[] = {{1, -1, 1}, {-1, 1, -1}};  // right: the boss faces and runs left
  for (const Case& c : cases) {
    BossWorld b(c.axis > 0 ? 20.0f : 4.0f);
    ASSERT_TRUE(b.bm->canMove) << "the player is in the zone";
    b.w.Axis("Horizontal", c.axis);
    b.w.Frame();
    std::vector<float> s = b.Speeds(41);
    EXPECT_NEAR(s[0], 0.28f, EPS) << "axis " << c.axis;
    EXPECT_NEAR(s[1], 0.42f, EPS);
    EXPECT_NEAR(s[39], 5.74f, EPS);
    EXPECT_NEAR(s[40], 5.86f, EPS) << "40 steps of 0.14 to the walking limit";
    EXPECT_NEAR(b.bm->GetVelocity().x, c.vxSign * 5.86f, EPS);
    EXPECT_EQ(b.bm->GetScaleX(), c.scaleX);
  }
}

TEST(BossMovementTest, JumpsLowerThanThePlayerByItsOwnTable) {
  struct Case {
    float speedBefore;  // reached on the ground before the press
    bool dash;
    float jumpSpeedY, up, down;
  } cases[] = {{0.0f, false, 15.0f, 0.47f, 1.64f}, {5.86f, false, 15.0f, 0.44f, 1.41f},
               {8.8f, true, 18.75f, 0.59f, 2.11f}};
  for (const Case& c : cases) {
    BossWorld b(4);
    if (c.speedBefore > 0) {
      b.w.Axis("Horizontal", -1);  // the boss runs right, away from the player
      if (c.dash) b.w.Hold("Dash");
      b.w.Frame();
      for (int i = 0; i < 200 && b.bm->GetCurrentSpeedX() < c.speedBefore - EPS; ++i) b.w.Step();
    }
    b.w.Hold("Jump");
    b.w.Frame();  // sampled
    b.w.Step();   // the jump starts
    EXPECT_TRUE(b.bm->GetIsJumping()) << "from " << c.speedBefore;
    EXPECT_NEAR(b.bm->GetVelocity().y + ONE_STEP_OF_GRAVITY, c.jumpSpeedY, 0.01f) << "from " << c.speedBefore;
    EXPECT_FLOAT_EQ(b.bm->GetJumpSpeedY(), c.jumpSpeedY);
    b.w.Step();
    EXPECT_NEAR(b.bm->GetGravityScale(), b.bm->GetNormalGravity() * c.up, EPS) << "rising, button held";
    b.w.Release("Jump");
    b.w.Frame();
    b.w.Step();
    EXPECT_NEAR(b.bm->GetGravityScale(), b.bm->GetNormalGravity() * c.down, EPS) << "after the release";
  }
}

TEST(BossMovementTest, DashEndsFiveSecondsAfterTheRelease) {
  BossWorld b;
  b.w.Hold("Dash");
  b.w.Frame();
  b.w.Step();
  EXPECT_TRUE(b.bm->GetIsDashing());
  b.w.Release("Dash");
  b.w.Frame();
  b.w.Steps(248);
  EXPECT_TRUE(b.bm->GetIsDashing()) << b.bm->GetWaitUnDash();
  b.w.Steps(4);
  EXPECT_FALSE(b.bm->GetIsDashing());
  EXPECT_EQ(b.bm->GetWaitUnDash(), 0.0f);
}

TEST(BossMovementTest, JumpsWithThePlayerAndStopsDeadWhenThePlayerLeavesTheZone) {
  BossWorld b(6, /*freezePlayer=*/false);
  b.w.Hold("Jump");
  b.w.Frame();
  b.w.Step();
  EXPECT_NEAR(b.w.movement().GetVelocity().y + ONE_STEP_OF_GRAVITY, 17.0f, 0.01f);
  EXPECT_NEAR(b.bm->GetVelocity().y + ONE_STEP_OF_GRAVITY, 15.0f, 0.01f) << "the boss jumps with the player";
  b.w.Release("Jump");
  b.w.Steps(80);  // both land
  ASSERT_TRUE(b.bm->GetIsGrounded());

  b.w.movement().FreezeInput();
  b.w.Axis("Horizontal", 1);
  b.w.Frame();
  b.w.Steps(10);
  ASSERT_GT(b.bm->GetCurrentSpeedX(), 1.0f);
  ASSERT_LT(b.bm->GetVelocity().x, 0.0f);

  // The player's circle collider going off (as it does while falling) is
  // not the player leaving: its box is still inside.
  auto* circle = b.w.movement().GetComponent<engine::CircleCollider2D>();
  circle->enabled = false;
  b.w.Steps(2);
  EXPECT_TRUE(b.bm->canMove);
  circle->enabled = true;

  b.MovePlayerOut();
  b.w.Step();
  b.w.Step();
  EXPECT_FALSE(b.bm->canMove);
  EXPECT_EQ(b.bm->GetCurrentSpeedX(), 0.0f);
  EXPECT_NEAR(b.bm->GetVelocity().x, 0.0f, EPS) << "stopped dead";
  b.w.Hold("Jump");
  b.w.Steps(20);
  EXPECT_EQ(b.bm->GetCurrentSpeedX(), 0.0f) << "input is ignored outside the zone";
  EXPECT_FALSE(b.bm->GetIsJumping());
}

// A solid block tagged `tag` on the "Enemy" layer.
Entity& Block(engine::Scene& s, const std::string& tag, Vec3 at, engine::Vec2 size) {
  Entity& e = s.CreateEntity(tag);
  e.SetTag(tag);
  e.SetLayer(engine::LayerMask::NameToLayer("Enemy"));
  e.transform().SetPosition(at);
  e.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType::Static);
  e.AddComponent<engine::BoxCollider2D>().size = size;
  return e;
}

TEST(BossContactTest, BouncesOnAnEnemyAndDiesOnAnImmortalOne) {
  BossWorld b(4);
  // Dropped from above onto an ordinary enemy: a bounce at 15.
  Block(b.w.scene(), "Enemy", {12, 1, 0}, {1, 1});
  b.boss->transform().SetPosition({12, 4, 0});
  float bounced = 0;
  for (int i = 0; i < 60 && bounced == 0; ++i) {
    b.w.Step();
    if (b.bm->GetVelocity().y > 10) bounced = b.bm->GetVelocity().y;
  }
  EXPECT_NEAR(bounced, 15.0f, 0.3f);
  EXPECT_FALSE(b.bm->GetIsDying());

  // Steered into the lava from the side: the death jump, and no more steering.
  Block(b.w.scene(), "Enemy/Immortal", {2, 1, 0}, {1, 2});
  b.boss->transform().SetPosition({4, 0, 0});
  b.w.Steps(40);
  b.w.Axis("Horizontal", 1);  // the boss runs left, into it
  b.w.Frame();
  for (int i = 0; i < 100 && !b.bm->GetIsDying(); ++i) b.w.Step();
  ASSERT_TRUE(b.bm->GetIsDying());
  EXPECT_EQ(engine::LayerMask::LayerToName(b.boss->layer()), "Falling to Kill Plane");
  EXPECT_EQ(b.boss->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Foreground Effect");
  EXPECT_FALSE(b.bm->canMove);
  b.w.Step();
  EXPECT_GT(b.bm->GetVelocity().y, 18.0f) << "the death jump";
  EXPECT_EQ(b.bm->GetVelocity().x, 0.0f) << "the player's steering no longer moves it";

  // The player leaving the zone of a dying boss does not cancel its death jump.
  b.MovePlayerOut();
  b.w.Step();
  EXPECT_GT(b.bm->GetVelocity().y, 16.0f);

  // Still touching the lava (or touching it again) while it rises: the jump
  // goes on slowing down, it does not start again.
  b.w.Steps(5);
  const float rising = b.bm->GetVelocity().y;
  ASSERT_LT(rising, 16.0f);
  engine::Collision again;
  again.entity = b.w.scene().FindWithTag("Enemy/Immortal");
  ASSERT_TRUE(again.entity);
  again.contacts.push_back({{}, {1, 0}, 0});
  auto* boss = b.boss->GetComponent<game::Boss>();
  boss->OnCollisionEnter(again);
  boss->OnCollisionStay(again);
  b.w.Step();
  EXPECT_LT(b.bm->GetVelocity().y, rising) << "the death jump restarted";
}

// ---------------------------------------------------------------- the sword

// A touch of the sword's sensor by an entity tagged `tag`.
Entity& Toucher(engine::Scene& s, const std::string& tag, Vec3 at) {
  Entity& e = s.CreateEntity("Toucher " + tag);
  e.SetTag(tag);
  auto& body = e.AddComponent<engine::Rigidbody2D>();
  body.SetGravityScale(0);
  e.AddComponent<engine::BoxCollider2D>().size = {0.5f, 0.5f};
  e.transform().SetPosition(at);
  return e;
}

std::vector<game::PieceBridge*> Pieces(Entity& bridge) {
  std::vector<game::PieceBridge*> out;
  for (auto* t : bridge.FindChild("Bridge Pieces")->transform().children())
    out.push_back(t->entity().GetComponent<game::PieceBridge>());
  return out;
}

bool Fell(game::PieceBridge* p) {
  auto* body = p->GetComponent<engine::Rigidbody2D>();
  return body->bodyType() == engine::BodyType::Dynamic && body->gravityScale() == 8.0f;
}

TEST(SwordBridgeTest, PiecesFallInOrderAFifthOfASecondApartAndASecondTouchStartsNothing) {
  test::Harness h;
  Entity* bridge = h.Spawn("SwordBridge", {0, 20, 0});
  ASSERT_TRUE(bridge);
  EntityRef sword(bridge->FindChild("Sword"));
  auto pieces = Pieces(*bridge);
  ASSERT_EQ(pieces.size(), 12u);
  h.Step(2);
  ASSERT_EQ(sword->GetComponent<game::SwordBridge>()->bridgePieces.size(), 12u);

  // Tags that do not set the sword off.
  Toucher(h.scene(), "Platform", sword->transform().position() + Vec3{0, 0.5f, 0});
  h.Step(3);
  EXPECT_FALSE(sword->GetComponent<game::SwordBridge>()->gotSword);

  Toucher(h.scene(), "Enemy", sword->transform().position() + Vec3{0, 0.5f, 0});
  h.Step(1);
  ASSERT_TRUE(sword->GetComponent<game::SwordBridge>()->gotSword);
  EXPECT_FALSE(sword->GetComponent<engine::SpriteRenderer>()->enabled) << "the sword vanishes";
  EXPECT_TRUE(sword->GetComponent<engine::BoxCollider2D>()->enabled) << "its sensor stays";

  std::vector<int> fellAt(pieces.size(), -1);
  for (int step = 0; step < 200 && sword; ++step) {
    if (step == 25) Toucher(h.scene(), "Player", sword->transform().position() + Vec3{0, 0.5f, 0});
    for (size_t i = 0; i < pieces.size(); ++i)
      if (fellAt[i] < 0 && Fell(pieces[i])) fellAt[i] = step;
    h.Step(1);
  }
  EXPECT_FALSE(sword) << "the sword is destroyed after the last wait";
  EXPECT_EQ(fellAt[0], 0) << "the first piece falls at the touch";
  for (size_t i = 1; i < pieces.size(); ++i) EXPECT_EQ(fellAt[i] - fellAt[i - 1], 10) << "piece " << i;
  int breaks = 0;
  for (auto* p : pieces)
    for (const auto& clip : h.audio().PlayedClips(p->entity().name())) breaks += clip == "bridge_break";
  EXPECT_EQ(breaks, 12) << "one break sound a piece: the second touch started nothing";
}

TEST(SwordBridgeTest, AMoreBridgePiecesSiblingLengthensTheBridgeAfterTheTemplatesPieces) {
  test::Harness h;
  Entity* bridge = h.Spawn("SwordBridge", {0, 20, 0});
  ASSERT_TRUE(bridge);
  Entity& more = h.scene().CreateEntity("Bridge Pieces");
  more.transform().SetParent(&bridge->transform(), false);
  std::vector<EntityRef> extra;
  for (float x : {-6.5f, -7.5f}) {
    Entity* piece = h.Spawn("PieceBridge", {x, 20, 0});
    ASSERT_TRUE(piece);
    piece->transform().SetParent(&more.transform(), true);
    extra.emplace_back(piece);
  }
  h.Step(2);
  auto* sword = bridge->FindChild("Sword")->GetComponent<game::SwordBridge>();
  ASSERT_EQ(sword->bridgePieces.size(), 14u);
  EXPECT_EQ(sword->bridgePieces[12].get(), extra[0].get()) << "the map's pieces fall after the template's";
  EXPECT_EQ(sword->bridgePieces[13].get(), extra[1].get());
}

TEST(SwordBridgeTest, WithoutPiecesTheSwordGoesAtOnce) {
  for (bool withPiecesEntity : {true, false}) {
    test::Harness h;
    Entity& root = h.scene().CreateEntity("Bridge");
    root.transform().SetPosition({0, 20, 0});
    if (withPiecesEntity) h.scene().CreateEntity("Bridge Pieces").transform().SetParent(&root.transform(), false);
    Entity& swordEntity = h.scene().CreateEntity("Sword");
    swordEntity.transform().SetParent(&root.transform(), false);
    swordEntity.AddComponent<engine::BoxCollider2D>().isTrigger = true;
    swordEntity.AddComponent<game::SwordBridge>();
    EntityRef sword(&swordEntity);
    h.Step(2);
    Toucher(h.scene(), "Player", {0, 20, 0});
    h.Step(1);
    EXPECT_TRUE(!sword || sword->pendingDestroy()) << "pieces entity " << withPiecesEntity;
    h.Step(1);
    EXPECT_FALSE(sword);
  }
}

}  // namespace
