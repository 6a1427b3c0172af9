// Pipes on flat ground with the shipped player and pipe templates: the catch
// line and the crouch button, sinking, the hand-overs, the side pipes, the
// rocket's take-off and the enemy pipe's box.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "game/pipes_traps/EnemyPipe.h"
#include "game/pipes_traps/FinishPipe.h"
#include "game/pipes_traps/FinishSidePipe.h"
#include "game/pipes_traps/PushbackPipe.h"
#include "game/pipes_traps/RocketPipe.h"
#include "game/pipes_traps/WarpPipe.h"
#include "tests/game/level/GoalWorld.h"

namespace game::testing {
namespace {

using engine::Prefs;

// Each pipe in these tests is spawned here with its base at height 0, and player positions are
// given relative to it, so an offset such as +0.7 or +0.1 reads as distance from the pipe's
// middle.
constexpr float PIPE_X = 12.0f;
constexpr float PLATFORM_TOP = 2.0f;

// The button is shown and hidden by its scale, 1 or 0, so a test on whether its entity is active
// would not tell the two states apart.
float CrouchScale(GoalWorld& g) { return g.movement().crouchButton->transform().localScale().x; }

TEST(PipesTest, TheCrouchButtonShowsExactlyWhereCrouchingEntersThePipe) {
  GoalWorld g;
  engine::Entity* pipe = g.harness().Spawn("WarpPipe", {PIPE_X, 0, 0});
  pipe->FindChild("Platform")->GetComponent<WarpPipe>()->nextScene = "Sandbox";
  g.Steps(1);
  EXPECT_EQ(CrouchScale(g), 0.0f) << "the player's controls start without it";

  // The edge of the catch line is bracketed between two offsets: 0.7 from the middle must be
  // outside it, and 0.1, tried further down, must be inside.
  g.PlacePlayer(PIPE_X + 0.7f, PLATFORM_TOP + 0.6f);  // on the platform, off the catch line
  EXPECT_EQ(CrouchScale(g), 0.0f);
  g.harness().Hold("Crouch");
  g.Steps(10);
  // Crouch has to be let go before the player is placed inside the catch line below, or that
  // placement could enter the pipe and hide the button again.
  g.harness().Release("Crouch");
  g.Steps(2);
  auto* warp = pipe->FindChild("Platform")->GetComponent<WarpPipe>();
  EXPECT_FALSE(warp->GetEntered()) << "crouching outside the catch line does nothing";

  g.PlacePlayer(PIPE_X + 0.1f, PLATFORM_TOP + 0.6f);
  EXPECT_EQ(CrouchScale(g), 1.0f);
  g.PlacePlayer(PIPE_X - 4.0f, 0.6f);  // off the pipe again
  EXPECT_EQ(CrouchScale(g), 0.0f);
}

TEST(PipesTest, CrouchingInTheCatchLineSinksThePlayerAndHandsOverOnce) {
  struct Case {
    const char* pipe;
    const char* next;
    bool completedWorld;
  } cases[] = {{"WarpPipe", "Sandbox", false}, {"FinishPipe", "Sandbox", false}, {"FinishPipe", "World 02", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pipe) + " to " + c.next);
    GoalWorld g;
    engine::Entity* pipe = g.harness().Spawn(c.pipe, {PIPE_X, 0, 0});
    engine::Entity& platform = *pipe->FindChild("Platform");
    // Each case's platform carries one of the two components, so one lookup comes back null and
    // only the matching pipe is configured.
    if (auto* warp = platform.GetComponent<WarpPipe>()) warp->nextScene = c.next;
    if (auto* finish = platform.GetComponent<FinishPipe>()) {
      finish->nextScene = c.next;
      finish->completedWorld = c.completedWorld;
    }
    // Looking the component up by its base type lets the same checks on entering and sinking serve
    // both kinds of pipe.
    auto* behaviour = platform.GetComponent<VerticalPipe>();
    g.PlacePlayer(PIPE_X, PLATFORM_TOP + 0.6f);
    ASSERT_EQ(CrouchScale(g), 1.0f);

    g.harness().Hold("Crouch");
    g.Steps(1);
    EXPECT_TRUE(behaviour->GetEntered());
    EXPECT_TRUE(g.movement().GetInputFreezed());
    EXPECT_TRUE(g.movement().GetIsCrouching());
    EXPECT_EQ(CrouchScale(g), 0.0f);
    // Checked again after the sink, where the count must still be 1: the sound belongs to entering
    // and is not repeated while the platform moves.
    EXPECT_EQ(g.Played("Platform", "pipe"), 1);

    // Fixed displacements of 0.05 a step while the player rides the platform,
    // on every step: 1.475 down to the stop takes 30 of them.
    const float start = platform.transform().position().y;
    const float stop = pipe->FindChild("Platform Stop")->transform().position().y;
    int steps = 0, sinking = 0;
    // The limit of 400 steps ends the loop if the platform never stops; the assertion after it
    // then reports the failure.
    while (behaviour->GetIsMoving() && steps < 400) {
      const float before = platform.transform().position().y;
      g.Steps(1);
      ++steps;
      if (platform.transform().position().y < before) ++sinking;
      // Distance sunk, counted in steps of 0.05. It must be a whole number each time: 0.15 down
      // gives 3, while a platform that moved by some other amount in one step would leave a
      // fraction.
      const float sunk = (start - platform.transform().position().y) / 0.05f;
      EXPECT_NEAR(sunk, std::round(sunk), 1e-3f);
    }
    // 1.475 / 0.05 is 29.5, so the 30th step is the one that reaches the stop.
    EXPECT_EQ(sinking, 30);
    // One step more than the sinking ones: just a single pass of the loop may leave the platform
    // where it was.
    EXPECT_EQ(steps, 31) << "the platform stopped for steps while the player lost its contact";
    ASSERT_FALSE(behaviour->GetIsMoving());
    EXPECT_LE(platform.transform().position().y, stop);
    // The platform may overshoot the stop, but by no more than one step. Thirty steps cover 1.5,
    // which ends 0.025 below it.
    EXPECT_GT(platform.transform().position().y, stop - 0.05f - 1e-4f);
    EXPECT_TRUE(g.World().handedOver());
    EXPECT_EQ(g.Played("Platform", "pipe"), 1);

    // The scene expected as the respawn point: a warp leaves it at World 01, while a finish pipe
    // moves it on to the next scene.
    const std::string warped = std::string(c.pipe) == "WarpPipe" ? "World 01" : c.next;
    if (c.completedWorld) {
      EXPECT_EQ(Prefs::GetInt("WorldReached"), 2);
      EXPECT_EQ(g.World().playMusicSource->clip.key, "world_complete");
      // A completed world ends in its panel, so this case checks the panel where the others check
      // that the next scene was loaded.
      g.harness().RunSeconds(5.4f);
      EXPECT_TRUE(g.World().completePanel->activeSelf());
    } else {
      EXPECT_EQ(Prefs::GetString("World01loadScene"), c.next);
      EXPECT_EQ(Prefs::GetString("World01spawnScene"), warped) << "a warp keeps the respawn scene";
      // The warp has to be in its next scene after 1.1 s, while the finish pipe is given 5.4 s to
      // get there.
      g.harness().RunSeconds(std::string(c.pipe) == "WarpPipe" ? 1.1f : 5.4f);
      EXPECT_EQ(g.scene().name(), c.next);
    }
  }
}

// A level that skipped the data check: the pipe names a scene that does not
// exist. The sink ends in a refused hand-over, and the pipe gives the player
// back: the platform and the player up where they were, the input free, and
// the pipe can be entered again.
TEST(PipesTest, APipeToAMissingSceneGivesThePlayerBackAndCanBeEnteredAgain) {
  for (const char* kind : {"WarpPipe", "FinishPipe"}) {
    SCOPED_TRACE(kind);
    GoalWorld g;
    engine::Entity* pipe = g.harness().Spawn(kind, {PIPE_X, 0, 0});
    engine::Entity& platform = *pipe->FindChild("Platform");
    if (auto* warp = platform.GetComponent<WarpPipe>()) warp->nextScene = "No Such Scene";
    if (auto* finish = platform.GetComponent<FinishPipe>()) finish->nextScene = "No Such Scene";
    auto* behaviour = platform.GetComponent<VerticalPipe>();
    g.PlacePlayer(PIPE_X, PLATFORM_TOP + 0.6f);
    const float platformY = platform.transform().position().y;
    const float playerY = g.movement().transform().position().y;

    engine::LogCapture log;
    g.harness().Hold("Crouch");
    g.Steps(1);
    // Released after the entering step, because a crouch still held when the pipe gives the player
    // back could enter it again at once and spoil the checks on the reset state.
    g.harness().Release("Crouch");
    ASSERT_TRUE(behaviour->GetEntered());
    for (int i = 0; i < 100 && behaviour->GetIsMoving(); ++i) g.Steps(1);
    ASSERT_FALSE(behaviour->GetIsMoving());
    g.Steps(3);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'No Such Scene'")) << "names the missing scene";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, platform.path())) << "names the pipe";
    EXPECT_FALSE(g.World().handedOver());
    EXPECT_FLOAT_EQ(platform.transform().position().y, platformY);
    // The platform must return to its height exactly, but the player rests on it through physics
    // and gets a small tolerance.
    EXPECT_NEAR(g.movement().transform().position().y, playerY, 0.05f) << "the player stands on the platform again";
    EXPECT_FALSE(g.movement().GetInputFreezed());
    EXPECT_FALSE(behaviour->GetEntered());
    EXPECT_EQ(CrouchScale(g), 1.0f) << "the crouch button is back: the pipe can be entered again";

    // A second real entry shows that the pipe works again, which the cleared flags alone would not
    // prove.
    g.harness().Hold("Crouch");
    g.Steps(1);
    EXPECT_TRUE(behaviour->GetEntered());
    EXPECT_TRUE(behaviour->GetIsMoving());
  }
}

TEST(PipesTest, SidePipesWalkThePlayerInThenFinishOrThrowItBack) {
  {
    GoalWorld g;
    engine::Entity* pipe = g.harness().Spawn("FinishSidePipe", {PIPE_X, 0, 0});
    auto& side = *pipe->GetComponent<FinishSidePipe>();
    side.nextScene = "Sandbox";
    g.harness().Axis("Horizontal", 1);
    for (int i = 0; i < 300 && !side.GetReachedPortal(); ++i) g.Steps(1);
    ASSERT_TRUE(side.GetReachedPortal());
    // With the stick let go, any further movement comes from the automatic walk and not from the
    // player's input.
    g.harness().Axis("Horizontal", 0);
    EXPECT_TRUE(g.movement().GetIsAutomaticWalk());
    g.Steps(3);
    EXPECT_NEAR(g.movement().GetVelocity().x, 1.05f, 1e-3f);
    // Taken before the hand-over, so that the difference at the end counts the loads this pipe
    // caused.
    const auto loadsBefore = g.harness().rt().scenes().loadCount();
    for (int i = 0; i < 300 && !g.World().handedOver(); ++i) g.Steps(1);
    EXPECT_TRUE(g.World().handedOver());
    EXPECT_EQ(Prefs::GetString("World01spawnScene"), "Sandbox");
    EXPECT_EQ(g.Played(pipe->name(), "pipe"), 1);
    EXPECT_NE(g.World().playMusicSource->clip.key, "world_complete") << "the side pipe keeps the music";
    // The player keeps walking into the pipe (its colliders touch it again):
    // the level is left once, and no other goal takes over after it.
    for (int i = 0; i < 20; ++i) {
      side.OnCollisionEnter(GoalWorld::From(g.PlayerEntity(), {1, 0}));
      g.Steps(1);
    }
    EXPECT_FALSE(g.World().BeginHandOver("Sandbox", 2, side)) << "a second hand-over in the same scene";
    for (int i = 0; i < 600 && g.scene().name() != "Sandbox"; ++i) g.Steps(1);
    EXPECT_EQ(g.scene().name(), "Sandbox");
    // Two more seconds in the new scene give a late second load time to show up in the count.
    g.harness().RunSeconds(2);
    EXPECT_EQ(g.harness().rt().scenes().loadCount() - loadsBefore, 1u);
  }
  {
    GoalWorld g;
    engine::Entity* pipe = g.harness().Spawn("PushbackPipe", {PIPE_X, 0, 0});
    auto& push = *pipe->GetComponent<PushbackPipe>();
    g.harness().Axis("Horizontal", 1);
    for (int i = 0; i < 300 && !push.GetReachedPushback(); ++i) g.Steps(1);
    g.harness().Axis("Horizontal", 0);
    bool thrown = false;
    for (int i = 0; i < 300 && !thrown; ++i) {
      g.Steps(1);
      // The full running speed is 9.61, so a leftward speed above 20 can only come from the throw
      // and not from walking back.
      thrown = g.movement().GetVelocity().x < -20.0f;
    }
    ASSERT_TRUE(thrown);
    EXPECT_NEAR(g.movement().GetVelocity().x, -28.0f, 0.3f);
    EXPECT_FALSE(g.movement().GetInputFreezed()) << "the throw hands control back";
    EXPECT_EQ(g.Played(pipe->name(), "pipe"), 1);

    // An enemy touching the pipe throws nothing.
    engine::Entity& ghost = g.scene().CreateEntity("Ghost");
    ghost.SetTag("Enemy");
    push.OnCollisionEnter(GoalWorld::From(ghost, {-1, 0}));
    EXPECT_FALSE(g.World().handedOver());
  }
}

TEST(PipesTest, TheRocketSinksShakesAtRestForHalfTwoSecondsThenFlies) {
  GoalWorld g;
  engine::Entity* pipe = g.harness().Spawn("RocketPipe", {PIPE_X, 0, 0});
  auto& rocket = *pipe->FindChild("Platform")->GetComponent<RocketPipe>();
  g.Steps(1);
  ASSERT_NE(rocket.pipeBody(), nullptr);
  // A static body stays put under pushes, so the pipe has to become dynamic before the shaking can
  // move it.
  EXPECT_EQ(rocket.pipeBody()->bodyType(), engine::BodyType::Static);
  g.PlacePlayer(PIPE_X, PLATFORM_TOP + 0.6f);
  g.harness().Hold("Crouch");
  for (int i = 0; i < 400 && !rocket.GetIsReadyFlying(); ++i) g.Steps(1);
  ASSERT_TRUE(rocket.GetIsReadyFlying());
  EXPECT_EQ(rocket.pipeBody()->bodyType(), engine::BodyType::Dynamic);

  // Pushes of 200 only at rest, alternating: right first.
  bool pushedRight = false, pushedLeft = false;
  int shakeSteps = 0;
  while (rocket.GetIsReadyFlying() && shakeSteps < 200) {
    g.Steps(1);
    ++shakeSteps;
    const float vx = rocket.pipeBody()->velocity().x;
    // The threshold of 0.1 keeps tiny leftover speeds from counting as a push. Right is tested
    // before left, so a left push seen first fails the order check.
    if (vx > 0.1f) pushedRight = true;
    if (vx < -0.1f) {
      EXPECT_TRUE(pushedRight) << "the first push goes right";
      pushedLeft = true;
    }
  }
  EXPECT_TRUE(pushedRight);
  EXPECT_TRUE(pushedLeft);
  // 75 steps of 0.02 s make 1.5 s; the tolerance lets the count be off by one step.
  EXPECT_NEAR(shakeSteps * 0.02f, 1.5f, 0.03f);
  EXPECT_TRUE(rocket.GetIsFlying());
  // Measured on the pipe's root, not on its platform, so the whole pipe has to rise: more than 2
  // units in 50 steps, which is one second.
  const float y = pipe->transform().position().y;
  g.Steps(50);
  EXPECT_GT(pipe->transform().position().y, y + 2.0f);
  EXPECT_GT(rocket.pipeBody()->velocity().y, 0.0f);
  EXPECT_TRUE(g.movement().GetInputFreezed()) << "the flight never hands the input back";
}

TEST(PipesTest, AnEnemyPipeTurnsSolidAfterAnEnemyLeftItAndPassableWhenTheNextBumps) {
  GoalWorld g;
  engine::Entity* pipe = g.harness().Spawn("EnemyPipe", {PIPE_X, 0, 0});
  g.Steps(1);
  auto& enemyPipe = *pipe->GetComponent<EnemyPipe>();
  ASSERT_NE(enemyPipe.box(), nullptr);
  EXPECT_TRUE(enemyPipe.box()->isTrigger);
  EXPECT_EQ(enemyPipe.box()->size, (engine::Vec2{2, 2}));

  // An enemy walking through the mouth (a kinematic test body tagged "Enemy").
  engine::Entity& ghost = g.scene().CreateEntity("Ghost");
  ghost.SetTag("Enemy");
  ghost.transform().SetPosition({PIPE_X - 3, 1, 0});
  auto& body = ghost.AddComponent<engine::Rigidbody2D>();
  body.SetBodyType(engine::BodyType::Dynamic);
  // Without gravity the enemy keeps its height of 1 and crosses the pipe in a straight line.
  body.SetGravityScale(0);
  ghost.AddComponent<engine::BoxCollider2D>().size = {0.8f, 0.8f};
  body.SetVelocity({4, 0});
  for (int i = 0; i < 150 && enemyPipe.box()->isTrigger; ++i) {
    // Set again before each step so that contacts on the way cannot slow the enemy. At 4 units a
    // second it moves 0.08 a step, so the 4 units from x = 9 to x = 13 take about 50 of the 150
    // steps allowed.
    body.SetVelocity({4, 0});
    g.Steps(1);
  }
  EXPECT_FALSE(enemyPipe.box()->isTrigger) << "solid once the enemy has left it";
  EXPECT_GT(ghost.transform().position().x, PIPE_X + 1) << "the enemy went through";

  // Solid: the player stands on it; the next enemy bumping into it opens it.
  enemyPipe.OnCollisionEnter(GoalWorld::From(g.PlayerEntity(), {1, 0}));
  EXPECT_FALSE(enemyPipe.box()->isTrigger);
  // The contact is handed to the pipe directly, so the same enemy can serve as the next one
  // although it already stands beyond the pipe.
  enemyPipe.OnCollisionEnter(GoalWorld::From(ghost, {1, 0}));
  EXPECT_TRUE(enemyPipe.box()->isTrigger);
}

}  // namespace
}  // namespace game::testing
