// Camera placement at creation and the follow rules: fixed in narrow levels,
// start at L + W or spawn + 2.6, no backward scroll, easing by a fifth a step.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/player/MainCamera.h"
#include "game/player/MainCameraLetterbox.h"

namespace {

using engine::Vec3;

constexpr float EPS = 1e-3f;

/// A camera (half-height 5, 16:9, so W = 8.889) between edges L, R, B, T,
/// and a bare entity tagged "Player". Without a level manager in the scene the
/// spawn x is the player's x.
class MainCameraTest : public ::testing::Test {
 protected:
  engine::Runtime rt;
  engine::Entity* player = nullptr;
  engine::Entity* cam = nullptr;
  game::MainCamera* mc = nullptr;
  const float W = 16.0f / 9.0f * 5.0f;
  const float H = 5.0f;

  void Build(float L, float R, float B, float T, Vec3 playerPos, Vec3 cameraPos, bool backward = false) {
    auto& scene = rt.scene();
    auto& boundary = scene.CreateEntity("Camera Boundary");
    scene.CreateEntity("Left", &boundary.transform()).transform().SetPosition({L, 0, 0});
    scene.CreateEntity("Right", &boundary.transform()).transform().SetPosition({R, 0, 0});
    scene.CreateEntity("Top", &boundary.transform()).transform().SetPosition({0, T, 0});
    scene.CreateEntity("Bottom", &boundary.transform()).transform().SetPosition({0, B, 0});
    player = &scene.CreateEntity("Player");
    player->SetTag("Player");
    player->transform().SetPosition(playerPos);
    cam = &scene.CreateEntity("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(cameraPos);
    cam->AddComponent<engine::Camera>().orthographicSize = 5;
    cam->AddComponent<game::MainCameraAspectRatio>();
    mc = &cam->AddComponent<game::MainCamera>();
    mc->canMoveBackward = backward;
    rt.Frame(0.02f);  // Start places the camera, then one step eases it
  }
  void Face(float sx) { player->transform().SetLocalScale({sx, 1, 0}); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(0.02f);
  }
  Vec3 pos() const { return cam->transform().position(); }
};

struct PlaceCase {
  const char* name;
  float L, R, B, T;
  float playerX, cameraY;
  bool canMove;
  float x, y;
};

class CameraPlacementTest : public MainCameraTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CameraPlacementTest, StartsWhereTheEdgesAndTheSpawnSay) {
  const PlaceCase& c = GetParam();
  // The player stands low (P.y - B < H - F) so the first step leaves the vertical aim alone.
  Build(c.L, c.R, c.B, c.T, {c.playerX, 2, 0}, {0, c.cameraY, -10});
  EXPECT_EQ(mc->canMove, c.canMove);
  EXPECT_NEAR(mc->GetTargetPosition().x, c.x, EPS);
  EXPECT_NEAR(mc->GetTargetPosition().y, c.y, EPS);
  EXPECT_NEAR(mc->GetTargetPosition().z, -10, EPS);
  if (!c.canMove) {
    Face(1);
    player->transform().SetPosition({c.playerX + 20, 8, 0});
    Steps(20);
    EXPECT_NEAR(pos().x, c.x, EPS) << "a fixed camera never moves";
    EXPECT_NEAR(pos().y, c.y, EPS);
  }
}

const float kW = 16.0f / 9.0f * 5.0f;

INSTANTIATE_TEST_SUITE_P(
    Placement, CameraPlacementTest,
    ::testing::Values(
        // Narrow and low: centred both ways and fixed.
        PlaceCase{"narrow_level", 0, 17, 0, 10, 5, 2, false, 8.5f, 5},
        // Narrow but tall: centred, but the vertical decision lets it move.
        PlaceCase{"narrow_but_tall", 0, 17, 0, 30, 5, 2, true, 8.5f, 5},
        // Low level (T - B <= 2H): fixed however wide it is.
        PlaceCase{"low_level", 0, 100, 0, 10, 50, 2, false, 52.6f, 5},
        // Spawn near the left edge: L + W.
        PlaceCase{"spawn_near_left", 0, 100, 0, 30, 3, 2, true, kW, 5},
        // Spawn in the middle: 2.6 ahead of it.
        PlaceCase{"spawn_in_middle", 0, 100, 0, 30, 40, 2, true, 42.6f, 5},
        // Spawn near the right edge: R - W.
        PlaceCase{"spawn_near_right", 0, 100, 0, 30, 98, 2, true, 100 - kW, 5},
        // Camera y inside the vertical band: 2.6 above itself.
        PlaceCase{"camera_y_in_band", 0, 100, 0, 30, 40, 10, true, 42.6f, 12.6f},
        // Camera y above the band: T - H.
        PlaceCase{"camera_y_above_band", 0, 100, 0, 30, 40, 29, true, 42.6f, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainCameraTest, EasesAFifthOfTheWayEachStep) {
  Build(0, 200, 0, 30, {40, 3, 0}, {0, 2, -10});
  Face(1);
  player->transform().SetPosition({50, 3, 0});
  const float before = pos().x;
  Steps(1);
  EXPECT_NEAR(mc->GetTargetPosition().x, 52.6f, EPS);
  EXPECT_NEAR(pos().x, before + (52.6f - before) * 0.2f, EPS);
  Steps(200);
  EXPECT_NEAR(pos().x, 52.6f, 0.01f);
}

// The aim after one step from an earlier aim: a level 0..100 wide and 0..30
// high, so with W = 8.89, H = 5 and a lead of 2.6 the player is followed
// sideways between 6.29 and 91.11 and vertically between 2.4 and 25 (upwards)
// or 5 and 27.6 (downwards, near the top).
struct FollowCase {
  const char* name;
  bool backward;             // canMoveBackward
  Vec3 before;               // where the player stood (facing right) for the earlier aim
  Vec3 now;                  // where it stands now
  float facing;              // its scale x now
  float aimX, aimY;
};

class CameraFollowTest : public MainCameraTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollowTest, AimFollowsThePlayerWithinTheBands) {
  const FollowCase& c = GetParam();
  Build(0, 100, 0, 30, {40, 12, 0}, {0, 12, -10}, c.backward);
  Face(1);
  player->transform().SetPosition(c.before);
  Steps(1);
  Face(c.facing);
  player->transform().SetPosition(c.now);
  Steps(1);
  EXPECT_NEAR(mc->GetTargetPosition().x, c.aimX, EPS);
  EXPECT_NEAR(mc->GetTargetPosition().y, c.aimY, EPS);
}

const float kRightBand = 100 - kW;

INSTANTIATE_TEST_SUITE_P(
    Follow, CameraFollowTest,
    ::testing::Values(
        FollowCase{"ahead_when_facing_right", false, {40, 12, 0}, {50, 12, 0}, 1, 52.6f, 14.6f},
        FollowCase{"never_back_when_facing_left", false, {50, 12, 0}, {45, 12, 0}, -1, 52.6f, 14.6f},
        FollowCase{"never_back_when_behind_the_aim", false, {50, 12, 0}, {49, 12, 0}, 1, 52.6f, 14.6f},
        FollowCase{"moves_on_once_past_the_aim", false, {50, 12, 0}, {51, 12, 0}, 1, 53.6f, 14.6f},
        FollowCase{"behind_when_facing_left_with_backward_scroll", true, {40, 12, 0}, {30, 12, 0}, -1, 27.4f, 14.6f},
        FollowCase{"not_clamped_just_inside_the_right_band", false, {40, 12, 0}, {kRightBand - 0.1f, 12, 0}, 1,
                   kRightBand - 0.1f + 2.6f, 14.6f},
        FollowCase{"stays_past_the_right_band", false, {40, 12, 0}, {95, 12, 0}, 1, 42.6f, 14.6f},
        FollowCase{"stays_in_the_left_band", true, {40, 12, 0}, {5, 12, 0}, -1, 42.6f, 14.6f},
        FollowCase{"up_to_the_player_plus_lead", false, {40, 12, 0}, {40, 20, 0}, 1, 42.6f, 22.6f},
        FollowCase{"keeps_the_vertical_aim_in_the_bottom_band", false, {40, 12, 0}, {40, 2, 0}, 1, 42.6f, 14.6f},
        FollowCase{"below_the_player_near_the_top", false, {40, 12, 0}, {40, 26, 0}, 1, 42.6f, 23.4f},
        FollowCase{"keeps_the_vertical_aim_at_the_very_top", false, {40, 12, 0}, {40, 28, 0}, 1, 42.6f, 14.6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainCameraTest, LongPhysicsStepsJumpStraightToTheAim) {
  engine::Time::fixedDeltaTime = 0.1f;
  Build(0, 200, 0, 30, {40, 3, 0}, {0, 2, -10});
  Face(1);
  player->transform().SetPosition({60, 3, 0});
  rt.Frame(0.1f);  // one step of 0.1 s
  EXPECT_NEAR(pos().x, 62.6f, EPS);
  engine::Time::fixedDeltaTime = 0.02f;
}

TEST_F(MainCameraTest, MissingBoundaryIsReportedAndTheCameraStaysPut) {
  engine::LogCapture log;
  auto& c = rt.scene().CreateEntity("Main Camera");
  c.transform().SetPosition({3, 4, -10});
  c.AddComponent<engine::Camera>();
  auto& m = c.AddComponent<game::MainCamera>();
  rt.Frame(0.02f);
  EXPECT_FALSE(m.canMove);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Camera Boundary"));
  EXPECT_NEAR(c.transform().position().x, 3, EPS);
}

}  // namespace
