// Coins and power-ups: the block coin's pop, the collectible coin taken once,
// the mushroom and the star.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/blocks/Coin.h"
#include "game/blocks/Fireflower.h"
#include "game/blocks/Greenball.h"
#include "game/blocks/Starman.h"
#include "game/blocks/SuperMushroom.h"
#include "game/player/Player.h"
#include "game/player/PlayerMovement.h"
#include "game/spawners/EruptionPlane.h"
#include "tests/game/blocks/BlocksWorld.h"

namespace {

using engine::Entity;
using engine::Vec2;
using test::BlocksWorld;

// Each test builds its own BlocksWorld, places templates in it and steps the world before reading
// the results. Touches come about in two ways. Begin reports one with a chosen normal, which fixes
// its direction and moment, while the collectible coin and the mushroom are reached by steering
// the player with held input, so the physics has to produce the touch. Waits on that movement have
// a step limit, so a failure ends the test instead of hanging it.
TEST(CoinTest, ABlockCoinPopsWhenReleasedAndIsGoneOneClipLengthLater) {
  BlocksWorld w;
  Entity* block;
  Entity* coin;
  {
    // The hold lasts until the closing brace, so the coin is already a child of the block when the
    // two wake.
    engine::Scene::DeferAwake hold(w.scene());
    block = &w.Place("QuestionBlock", 12, 3, "Block");
    coin = &w.Place("Coin", 0, 0, "Block Coin");
    coin->transform().SetParent(&block->transform());
  }
  w.Steps(20);
  EXPECT_FALSE(coin->activeSelf());
  w.Begin(*block, w.Tagged("Hitter", "Player"), test::FROM_BELOW);
  w.Step();  // its first active frame
  // The coin's lifetime is measured from its first active step, not from the hit.
  const double popped = engine::Time::time;
  auto* body = coin->GetComponent<engine::Rigidbody2D>();
  // The exact comparison suits this step only: later steps slow the coin and turn it downwards.
  EXPECT_TRUE(body->velocity() == Vec2(0, 8));
  EXPECT_EQ(coin->layer(), engine::LayerMask::NameToLayer("Default"));
  EXPECT_EQ(body->bodyType(), engine::BodyType::Dynamic);
  EXPECT_EQ(w.Played(*coin, "coin"), 1);
  float top = 0;
  bool fell = false;
  const float clip = 0.67f;  // the coin sound
  // Stops at about 0.64 s, shortly before the coin is due to go. The three steps after the loop
  // carry the time past 0.67 s, so the coin may go neither early nor late.
  while (engine::Time::time - popped < clip - 0.03) {
    w.Step();
    top = std::max(top, coin->transform().position().y);
    fell = fell || body->velocity().y < 0;
    ASSERT_TRUE(w.Named("Block Coin")) << "gone early, after " << engine::Time::time - popped << " s";
  }
  EXPECT_GT(top, 5.0f) << "it jumped out of the block";
  EXPECT_TRUE(fell) << "it falls back: launched once, not every frame";
  EXPECT_EQ(w.Played(*coin, "coin"), 1) << "one sound for the whole pop";
  w.Steps(3);
  EXPECT_FALSE(w.Named("Block Coin"));
  EXPECT_EQ(w.Played(*block, "bump"), 1);
}

TEST(CoinTest, ACollectibleCoinRestsAndIsTakenOnceByTouch) {
  BlocksWorld w;
  game::PlayerMovement& pm = w.movement();
  Entity& coin = w.Place("CoinCollectible", pm.GetPosition().x + 3, 0, "Coin");
  w.Steps(30);
  // Compared exactly, so a pop or a fall during the 30 steps would show.
  EXPECT_TRUE((coin.transform().position().xy() == Vec2{pm.GetPosition().x + 3, 0})) << "never moves";
  EXPECT_EQ(coin.layer(), engine::LayerMask::NameToLayer("Collectible"));
  w.Axis("Horizontal", 1);
  // The hidden sprite is the sign that the coin was taken; 90 steps bound the walk of three units.
  for (int i = 0; i < 90 && coin.GetComponent<engine::SpriteRenderer>()->enabled; ++i) w.Step();
  w.Axis("Horizontal", 0);
  EXPECT_FALSE(coin.GetComponent<engine::SpriteRenderer>()->enabled);
  EXPECT_FALSE(coin.GetComponent<engine::BoxCollider2D>()->enabled);
  w.Steps(10);
  EXPECT_EQ(w.Played(coin, "coin"), 1) << "taken once though the player has two colliders";
  // The taken coin stays in the scene, unseen and untouchable, while its sound plays. These 0.7 s
  // outlast the 0.67 s clip.
  w.harness().RunSeconds(0.7f);
  EXPECT_FALSE(w.Named("Coin"));
}

TEST(PowerUpTest, AMushroomFromABlockLaunchesAndGrowsThePlayerItTouches) {
  BlocksWorld w;
  game::PlayerMovement& pm = w.movement();
  Entity* block;
  Entity* mushroom;
  {
    engine::Scene::DeferAwake hold(w.scene());
    // Straight above the player, so a jump on the spot hits it from below.
    block = &w.Place("QuestionBlock", pm.GetPosition().x, 2.5f, "Block");
    mushroom = &w.Place("SuperMushroom", 0, 0, "Mushroom");
    mushroom->transform().SetParent(&block->transform());
  }
  w.Step();
  w.Hold("Jump");
  w.Steps(10);
  w.Release("Jump");
  ASSERT_TRUE(mushroom->activeSelf()) << "released by the jump";
  EXPECT_GT(mushroom->GetComponent<engine::Rigidbody2D>()->velocity().x, 2.0f) << "launched, walking away";
  // Once it is down on the ground, walk after it.
  for (int i = 0; i < 100 && mushroom->transform().position().y > 0.1f; ++i) w.Step();
  // Checked before the chase, so the growth seen later can only come from walking into the
  // mushroom.
  EXPECT_FALSE(w.player().isGrowing);
  w.Axis("Horizontal", 1);
  for (int i = 0; i < 200 && !w.player().isGrowing; ++i) w.Step();
  w.Axis("Horizontal", 0);
  EXPECT_TRUE(w.player().isGrowing);
  // Growing starts at the touch; one more step lets the mushroom leave the scene.
  w.Step();
  EXPECT_FALSE(w.Named("Mushroom")) << "taken by the player's body";
}

TEST(PowerUpTest, AStarLaunchesAndGoesOnTouchAndPowerUpsStartAtRestByDefault) {
  BlocksWorld w;
  Entity& star = w.Place("Starman", 30, 2, "Star");
  w.Step();
  EXPECT_GT(star.GetComponent<engine::Rigidbody2D>()->velocity().y, 7.0f);
  w.Begin(star, w.Tagged("Toucher", "Player"), test::FROM_LEFT);
  EXPECT_TRUE(star.pendingDestroy());

  for (const char* kind : {"Starman", "SuperMushroom"}) {
    Entity& e = w.scene().CreateEntity(std::string("Plain ") + kind);
    e.transform().SetPosition({50, 5, 0});
    // Built by hand instead of from the template, to see the component's own defaults. With
    // gravity off, a velocity could only come from the component.
    auto& body = e.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
    if (std::string(kind) == "Starman") e.AddComponent<game::Starman>();
    else e.AddComponent<game::SuperMushroom>();
    w.Step();
    EXPECT_TRUE(body.velocity() == Vec2{}) << kind;
  }
}

TEST(PowerUpTest, AFireFlowerStartsItsEruptionPlaneAndAGreenBallHurriesIt) {
  BlocksWorld w;
  auto& plane = *w.Place("EruptionPlane", 60, 2, "Plane").GetComponent<game::EruptionPlane>();
  Entity& flower = w.Place("Fireflower", 30, 0, "Flower");
  Entity& ball = w.Place("Greenball", 34, 0, "Ball");
  Entity& lone = w.Place("Fireflower", 38, 0, "Lone Flower");  // no plane: simply taken
  Entity& loneBall = w.Place("Greenball", 42, 0, "Lone Ball");
  // Flower and ball share one plane, so the wait set by the first can be seen shortened by the
  // second.
  flower.GetComponent<game::Fireflower>()->m_EruptionPlane = &plane;
  ball.GetComponent<game::Greenball>()->m_EruptionPlane = &plane;
  w.Step();
  ASSERT_FALSE(plane.active);
  Entity& player = w.Tagged("Taker", "Player");
  Entity& enemy = w.Tagged("Walker", "Enemy");

  w.Begin(flower, enemy, test::FROM_LEFT);
  EXPECT_FALSE(flower.pendingDestroy()) << "only the player takes it";
  w.Begin(flower, player, test::FROM_LEFT);
  EXPECT_TRUE(plane.active);
  EXPECT_EQ(plane.wait, 0.5f);
  EXPECT_TRUE(flower.pendingDestroy());

  w.Begin(ball, player, test::FROM_ABOVE);
  EXPECT_EQ(plane.wait, 0.1f);
  EXPECT_TRUE(ball.pendingDestroy());

  w.Begin(lone, player, test::FROM_RIGHT);
  w.Begin(loneBall, player, test::FROM_RIGHT);
  EXPECT_TRUE(lone.pendingDestroy());
  EXPECT_TRUE(loneBall.pendingDestroy());
  // The lone pair must not reach a plane that isn't theirs: a flower that did would have put the
  // wait back to 0.5.
  EXPECT_EQ(plane.wait, 0.1f);
}

}  // namespace
