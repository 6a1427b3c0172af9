// A full-screen card suspends the runtime: no physics steps, scaled frame time
// 0, game time stands still, real time goes on, and the time scale the game
// sets under the card is kept.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Suspension.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Clock : Behaviour {
  int steps = 0;
  std::vector<float> updateDeltas;
  int gameWaits = 0, realWaits = 0;
  void FixedUpdate() override { ++steps; }
  void Update() override { updateDeltas.push_back(Time::deltaTime); }
  Co Game() {
    co_await WaitForSeconds{0.5f};
    ++gameWaits;
  }
  Co Real() {
    co_await WaitForSecondsRealtime{0.5f};
    ++realWaits;
  }
};

TEST(SuspensionTest, ACardStopsStepsAndGameTimeButNotRealTimeNorTheTimeScale) {
  Runtime rt;
  Clock& c = rt.scene().CreateEntity("Clock").AddComponent<Clock>();
  rt.Frame(0.02f);
  ASSERT_EQ(c.steps, 1);
  const int card = 0;
  Suspension::Hold(&card);
  Suspension::Hold(&card);  // holding twice counts once
  c.StartCoroutine(c.Game());
  c.StartCoroutine(c.Real());
  const double gameTime = Time::time;
  for (int i = 0; i < 40; ++i) rt.Frame(0.02f);
  EXPECT_TRUE(rt.suspended());
  EXPECT_EQ(c.steps, 1);
  EXPECT_EQ(c.updateDeltas.back(), 0.0f);
  EXPECT_EQ(Time::time, gameTime);
  EXPECT_EQ(c.gameWaits, 0);
  EXPECT_EQ(c.realWaits, 1) << "real-time waits go on under the card";

  // A pause started under the card stays a pause after it.
  Time::timeScale = 0.0f;
  Suspension::Release(&card);
  rt.Frame(0.02f);
  EXPECT_FALSE(rt.suspended());
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(c.steps, 1);
  Time::timeScale = 1.0f;
  for (int i = 0; i < 25; ++i) rt.Frame(0.02f);
  EXPECT_EQ(c.steps, 26);
  EXPECT_EQ(c.gameWaits, 1);
  Suspension::Release(&card);  // letting go twice does nothing
  EXPECT_FALSE(Suspension::Active());
}

}  // namespace
