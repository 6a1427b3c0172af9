// The movement sandbox scene: it loads, the player starts at its spawn point
// on the ground and the camera starts at the left edge and follows.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/player/MainCamera.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

TEST(SandboxSceneTest, LoadsWithThePlayerOnTheGroundAndTheCameraAtTheLeftEdge) {
  engine::LogCapture log;
  test::PlayerWorld world;
  test::Harness& h = world.harness();
  ASSERT_TRUE(h.Load("Sandbox"));
  h.Step(30);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  auto* pm = h.scene().FindObjectOfType<game::PlayerMovement>();
  auto* cam = h.scene().FindObjectOfType<game::MainCamera>();
  ASSERT_TRUE(pm);
  ASSERT_TRUE(cam);
  EXPECT_TRUE(pm->GetIsGrounded());
  EXPECT_NEAR(pm->GetPosition().x, 3.5f, 0.01f);
  EXPECT_NEAR(pm->GetPosition().y, 2.5f, 0.05f);
  const float W = 16.0f / 9.0f * 7.5f;
  EXPECT_TRUE(cam->canMove);
  EXPECT_NEAR(cam->transform().position().x, W, 0.01f);
  EXPECT_NEAR(cam->transform().position().y, 7.5f, 0.01f);

  // Run right along the run-up: the camera follows, and never comes back.
  h.Axis("Horizontal", 1);
  h.Hold("Dash");
  h.Step(150);
  const float camX = cam->transform().position().x;
  EXPECT_GT(pm->GetPosition().x, 20.0f);
  EXPECT_GT(camX, W + 5);
  h.Axis("Horizontal", -1);
  h.Step(60);
  EXPECT_GE(cam->transform().position().x, camX);
}

}  // namespace
