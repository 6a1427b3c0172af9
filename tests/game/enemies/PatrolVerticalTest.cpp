// The vertical patrol: its start direction, proximity start, the same speed on
// screen at every frame rate, removal the frame after reaching its stop, and
// nothing at all while the game is paused.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/enemies/PatrolVertical.h"
#include "support/Harness.h"

namespace {

// Shaft builds a small scene for one moving platform: an upper stop at y 10, a lower stop at y 0
// and a player 100 units to the side, too far away to start anything. Patrol adds the platform and
// sets its values before the first frame, because the start direction is chosen from them. The
// tests then advance frames of a chosen length and read the position, the direction or an
// EntityRef.
struct Shaft {
  test::Harness h;
  engine::Entity* up = nullptr;
  engine::Entity* down = nullptr;
  engine::Entity* player = nullptr;

  Shaft() {
    up = &h.scene().CreateEntity("Up Stop");
    up->transform().SetPosition({0, 10, 0});
    down = &h.scene().CreateEntity("Down Stop");
    down->transform().SetPosition({0, 0, 0});
    player = &h.scene().CreateEntity("Player");
    player->SetTag("Player");
    player->transform().SetPosition({100, 0, 0});
  }
  // The returned reference is valid only as long as the platform exists, so tests that expect its
  // removal also keep an EntityRef.
  game::PatrolVertical& Patrol(float y, float directionY = 1, float absSpeed = 0.1f, bool canMove = true) {
    auto& e = h.scene().CreateEntity("Platform");
    e.transform().SetPosition({0, y, 0});
    auto& p = e.AddComponent<game::PatrolVertical>();
    p.upStop = up;
    p.downStop = down;
    p.directionY = directionY;
    p.absSpeed = absSpeed;
    p.canMove = canMove;
    return p;
  }
};

TEST(PatrolVerticalTest, StartDirectionFollowsWhereTheEntityStarts) {
  struct Case {
    // At or beyond a stop the given direction is replaced by the one leading back: 10 and 12 turn
    // 1 into -1, while 0 and -3 turn -1 into 1. Between the stops, at 5, it is kept.
    float y, given, expected;
  } cases[] = {{10, 1, -1}, {12, 1, -1}, {0, -1, 1}, {-3, -1, 1}, {5, -1, -1}, {5, 1, 1}};
  for (const Case& c : cases) {
    Shaft s;
    auto& p = s.Patrol(c.y, c.given, 0, false);
    s.h.Step();
    EXPECT_EQ(p.directionY, c.expected) << "y " << c.y;
  }
}

TEST(PatrolVerticalTest, SwitchesOnWhenThePlayerIsNearAndMovesFromTheNextFrame) {
  Shaft s;
  auto& p = s.Patrol(5, 1, 0.1f, false);
  s.h.Frames(3);
  EXPECT_FLOAT_EQ(p.transform().position().y, 5);
  s.player->transform().SetPosition({-14, 0, 0});
  s.h.Frames(1);
  EXPECT_TRUE(p.canMove);
  EXPECT_FLOAT_EQ(p.transform().position().y, 5) << "the switching frame does not move it";
  s.h.Frames(1);
  EXPECT_NEAR(p.transform().position().y, 5.1f, 1e-5f);
}

TEST(PatrolVerticalTest, MovesTheSameDistanceASecondAtEveryFrameRate) {
  for (int fps : {30, 60, 144}) {
    Shaft s;
    auto& p = s.Patrol(1, 1, 0.104f);
    s.h.Frames(1, 1.0f / fps);  // starts (and takes its first step)
    // Measured after the starting frame, whose own step would otherwise add to the distance. The
    // speed is an amount per sixtieth of a second, so one second covers 0.104 × 60 = 6.24, in
    // steps of 0.208 at 30 fps. The platform ends below 7.5, well short of the stop at 10.
    const float y0 = p.transform().position().y;
    s.h.Frames(fps, 1.0f / fps);
    EXPECT_NEAR(p.transform().position().y - y0, 6.24f, 1e-3f) << fps << " fps";
  }
}

TEST(PatrolVerticalTest, IsRemovedOnTheNextUnpausedFrameAfterReachingItsStop) {
  Shaft s;
  auto& p = s.Patrol(9.5f, 1, 0.3f);
  engine::EntityRef platform(&p.entity());
  s.h.Frames(2);  // 9.8, then 10.1: at the stop
  EXPECT_TRUE(p.isAtUpStop);
  EXPECT_NEAR(p.transform().position().y, 10.1f, 1e-4f) << "the overshoot is not corrected";

  // timeScale is shared by the whole program, so it has to be set back to 1 before the test ends.
  engine::Time::timeScale = 0;
  s.h.Frames(10);
  EXPECT_TRUE(platform) << "a pause removes nothing";
  EXPECT_NEAR(p.transform().position().y, 10.1f, 1e-4f);
  engine::Time::timeScale = 1;
  s.h.Frames(1);
  EXPECT_FALSE(platform);
}

TEST(PatrolVerticalTest, WithoutSpeedOrDirectionItIsNeverRemoved) {
  for (auto [speed, dir] : {std::pair{0.0f, 1.0f}, std::pair{0.2f, 0.0f}}) {
    Shaft s;
    engine::EntityRef e(&s.Patrol(5, dir, speed).entity());
    if (dir == 0) e->GetComponent<game::PatrolVertical>()->directionY = 0;  // after its start
    // Long enough to expose any movement: at 0.2 a frame, 300 frames would cover 60 units, and the
    // stops are only 5 away.
    s.h.Frames(300);
    EXPECT_TRUE(e);
  }
}

}  // namespace
