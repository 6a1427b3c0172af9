// The flag pole, the castle and the end-of-world character in a small world:
// flat ground, the shipped player and goal templates, a level manager with its
// sounds and panels. Contacts whose direction matters are handed in directly.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/prefs/Prefs.h"
#include "game/level/Castle.h"
#include "game/level/FlagPole.h"
#include "game/level/StateManager.h"
#include "game/level/Tovik.h"
#include "game/level/WorldManager.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/level/GoalWorld.h"

namespace game {
namespace {

using engine::Prefs;
using engine::Vec2;

// GoogleTest makes a new fixture object for each test, so the GoalWorld base builds its world,
// records and panels afresh in its constructor. Nothing a test leaves behind in the scene reaches
// the next one. Base classes are constructed first, so w_ binds to a world that is already built.
class GoalsTest : public ::testing::Test, public testing::GoalWorld {
 protected:
  test::PlayerWorld& w_ = w;
};

// Contacts are handed in because walking the player into the pole could not give exact normals. A
// normal of {1, 0} or {-1, 0} counts as a side touch, while {0.7071, 0.7071}, a 45 degree contact,
// does not, although it has a sideways part.
TEST_F(GoalsTest, OnlyASideTouchByThePlayerReleasesThePoleFlagOnce) {
  struct Case {
    const char* what;
    Vec2 normal;
    const char* tag;
    bool released;
  } cases[] = {
      {"player from the left", {1, 0}, "Player", true},
      {"player from the right", {-1, 0}, "Player", true},
      {"player landing on top", {0, -1}, "Player", false},
      {"oblique", {0.7071f, 0.7071f}, "Player", false},
      {"enemy from the side", {1, 0}, "Enemy", false},
  };
  for (const Case& c : cases) {
    engine::Entity* pole = w_.harness().Spawn("FlagPole", {20, 0, 0});
    // Played looks sounds up by the owner's name. With one shared name, the second released case
    // would also count the first pole's sound and see 2 instead of 1.
    pole->SetName(c.what);
    w_.Step();
    engine::Entity& other = scene().CreateEntity("Toucher");
    other.SetTag(c.tag);
    FlagPole& fp = *pole->GetComponent<FlagPole>();
    fp.OnCollisionEnter(From(other, c.normal));
    // The second contact checks that a released pole does not sound again: moveFlag stays true and
    // the clip count stays 1. For the other cases both contacts must leave the count at 0.
    fp.OnCollisionEnter(From(other, c.normal));
    EXPECT_EQ(fp.moveFlag, c.released) << c.what;
    EXPECT_EQ(Played(pole->name(), "flagpole"), c.released ? 1 : 0) << c.what;
    scene().Destroy(pole);
    scene().Destroy(&other);
    w_.Step();
  }
}

TEST_F(GoalsTest, ThePoleFlagSlidesDownByFixedStepsToItsStop) {
  engine::Entity* pole = w_.harness().Spawn("FlagPole", {20, 0, 0});
  w_.Step();
  engine::Entity& flag = *pole->FindChild("Flag");
  // Both heights are read before the touch, since the flag moves from then on.
  const float top = flag.transform().position().y, stop = pole->FindChild("Flag Stop")->transform().position().y;
  pole->GetComponent<FlagPole>()->OnCollisionEnter(From(PlayerEntity(), {1, 0}));
  w_.Steps(10);
  // Ten steps of 0.08 put the flag 0.8 below its start.
  EXPECT_NEAR(flag.transform().position().y, top - 10 * 0.08f, 1e-3f);
  // Without a stop, 210 steps would carry the flag 16.8 down, so resting within one step of the
  // stop shows that it really halted. The extra 1e-4 in the lower bound absorbs float rounding.
  w_.Steps(200);
  const float rest = flag.transform().position().y;
  EXPECT_LE(rest, stop);
  EXPECT_GT(rest, stop - 0.08f - 1e-4f) << "at most one step below its stop";
}

TEST_F(GoalsTest, APlayerDyingOnThePoleReleasesNothing) {
  engine::Entity* pole = w_.harness().Spawn("FlagPole", {20, 0, 0});
  w_.Step();
  // The death begins before the contact. The same side contact from a living player releases the
  // flag, so a false moveFlag here comes from the dying state alone.
  World().PlayerRespawn();
  pole->GetComponent<FlagPole>()->OnCollisionEnter(From(PlayerEntity(), {1, 0}));
  EXPECT_FALSE(pole->GetComponent<FlagPole>()->moveFlag);
}

class CastleTest : public GoalsTest {
 protected:
  // Call this before ReleasePole, Reach or CastleFlagY, which use the entities it stores. The
  // castle's fields are filled in before the first step, so what runs in that step already sees
  // the values of the test.
  Castle& MakeCastle(const std::string& next, bool completed) {
    pole_ = w_.harness().Spawn("FlagPole", {10, 0, 0});
    castle_ = w_.harness().Spawn("Castle", {30, 0, 0});
    Castle& c = *castle_->GetComponent<Castle>();
    c.nextScene = next;
    c.completedWorld = completed;
    w_.Step();
    return c;
  }
  void ReleasePole() { pole_->GetComponent<FlagPole>()->OnCollisionEnter(From(PlayerEntity(), {1, 0})); }
  void Reach(Castle& c) { c.OnCollisionEnter(From(PlayerEntity(), {1, 0})); }
  float CastleFlagY() { return castle_->FindChild("Flag")->transform().position().y; }

  engine::Entity* pole_ = nullptr;
  engine::Entity* castle_ = nullptr;
};

// A rising castle flag would gain 2.5 in these 100 steps (0.025 each), so an unchanged height
// shows that the rise never began. The stored load scene is still the one GoalWorld saved.
TEST_F(CastleTest, ACastleReachedWithoutThePoleDoesNothing) {
  Castle& c = MakeCastle("Sandbox", false);
  const float y = CastleFlagY();
  Reach(c);
  w_.Steps(100);
  EXPECT_FLOAT_EQ(CastleFlagY(), y);
  EXPECT_FALSE(World().handedOver());
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
}

TEST_F(CastleTest, TheNextSectionLoadsAfterTheFlagAndTheMusicWithLivesCarriedOn) {
  Castle& c = MakeCastle("Sandbox", false);
  // Two lives differ from the 3 a fresh world starts with, so the check at the end would notice a
  // reset during the hand-over. They are read under World 01's key because entering a further
  // section does not change the world.
  State().lives = 2;
  State().SaveLive();
  ReleasePole();
  const float y = CastleFlagY();
  Reach(c);
  EXPECT_EQ(World().playMusicSource->clip.key, "world_complete");
  EXPECT_FALSE(World().playMusicSource->loop);
  w_.Steps(20);
  EXPECT_NEAR(CastleFlagY(), y + 20 * 0.025f, 1e-3f) << "the flag rises 0.025 a physics step";
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01") << "nothing recorded before the flag is up";
  // These bring the total to 45 steps, past the 40 the flag needs, and the records are written
  // once it is up.
  w_.Steps(25);
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "Sandbox");
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "Sandbox");
  Reach(c);  // touching again records nothing more
  // The music's wait counts from the flag's arrival at step 40. The steps since then plus 5.0 s
  // still fall short of 5.35 s, and the further 0.5 s goes past it.
  w_.harness().RunSeconds(5.0f);
  EXPECT_EQ(scene().name(), "") << "the load waits for the music's 5.35 s";
  w_.harness().RunSeconds(0.5f);
  EXPECT_EQ(scene().name(), "Sandbox");
  EXPECT_EQ(Prefs::GetInt("World01Lives"), 2);
}

TEST_F(CastleTest, ACompletedWorldIsRecordedOnceAndNoLateDeathCounts) {
  Castle& c = MakeCastle("World 09", true);  // a world whose scenes are not in the game
  ReleasePole();
  Reach(c);
  w_.Steps(45);
  // A second touch during the hand-over must not record the completion again or start another one.
  Reach(c);
  // This has to hold before the late death is tried, because the hand-over is what makes
  // PlayerRespawn do nothing. Had the death counted, a life would be gone and the 3s expected
  // below would be 2.
  ASSERT_TRUE(World().handedOver());
  World().PlayerRespawn();  // a late enemy contact during the music
  EXPECT_FALSE(World().respawning());
  EXPECT_EQ(Prefs::GetInt("WorldReached"), 9);
  // The best count goes to World 01, the world just finished, while World 09 gets its own starting
  // lives.
  EXPECT_EQ(Prefs::GetInt("World01HighestLives"), 3);
  EXPECT_EQ(Prefs::GetInt("World09Lives"), 3);
  EXPECT_FALSE(Prefs::HasKey("World09HighestLives")) << "the next world shows no best it never earned";
  EXPECT_EQ(State().mainScene, "World 09");
  // The flag was up after 40 steps; the panel comes after the music's 5.35 s.
  w_.harness().RunSeconds(5.1f);
  EXPECT_FALSE(World().completePanel->activeSelf());
  w_.harness().RunSeconds(0.3f);
  EXPECT_TRUE(World().completePanel->activeSelf());
  // Its next-world button: that world is not in the game yet, so the menu opens.
  World().LoadNextScene(0);
  w_.Steps(3);
  EXPECT_EQ(scene().name(), "Main Menu");
}

TEST_F(CastleTest, AnUnknownNextSceneIsReportedAndNothingIsRecorded) {
  std::string errors;
  // The sink holds a reference to the local string, so it has to be removed before the test
  // returns. It is added before the castle exists, to catch errors from the castle's first step as
  // well.
  int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::Error) errors += m + "\n";
  });
  Castle& c = MakeCastle("World 1-2", false);
  ReleasePole();
  Reach(c);
  // Sixty steps are more than the 40 a flag needs to go up, so a castle that accepted this name
  // would have written its records by now.
  w_.Steps(60);
  engine::Log::RemoveSink(sink);
  EXPECT_NE(errors.find("nextScene 'World 1-2' is not a scene of the game"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Castle"), std::string::npos) << errors;
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  // The music was not switched either, so the refusal comes before any part of the hand-over.
  EXPECT_NE(World().playMusicSource->clip.key, "world_complete");
}

class TovikTest : public GoalsTest {
 protected:
  Tovik& MakeTovik(bool completed) {
    tovik_ = w_.harness().Spawn("Tovik", {30, 0, 0});
    Tovik& t = *tovik_->GetComponent<Tovik>();
    // World 02 is a new world to complete into, while Sandbox stands for a further section of the
    // same world.
    t.nextScene = completed ? "World 02" : "Sandbox";
    t.completedWorld = completed;
    w_.Step();
    return t;
  }
  bool Line(int n) { return tovik_->FindChild("Message/Line " + std::to_string(n))->activeSelf(); }
  engine::Entity* tovik_ = nullptr;
};

// The player's tag alone is not enough: the decoy carries it but has no PlayerMovement to walk.
// Both strangers stand far from the trigger at x = 30, so they reach it just through the direct
// calls.
TEST_F(TovikTest, OnlyThePlayerIsWalkedToIt) {
  Tovik& t = MakeTovik(false);
  engine::Entity& ghost = scene().CreateEntity("Ghost");
  ghost.SetTag("Enemy");
  ghost.transform().SetPosition({60, 5, 0});
  t.OnTriggerEnter(ghost.AddComponent<engine::BoxCollider2D>());
  engine::Entity& decoy = scene().CreateEntity("Decoy");
  decoy.SetTag("Player");
  decoy.transform().SetPosition({70, 5, 0});
  t.OnTriggerEnter(decoy.AddComponent<engine::BoxCollider2D>());  // no PlayerMovement
  EXPECT_FALSE(w_.movement().GetIsAutomaticWalk());
  t.OnTriggerEnter(*PlayerEntity().GetComponent<engine::Collider>());
  EXPECT_TRUE(w_.movement().GetIsAutomaticWalk());
  w_.Steps(3);
  // No input axis is held, so this speed comes from the automatic walk.
  EXPECT_NEAR(w_.movement().GetVelocity().x, 2.05f, 1e-3f);
}

TEST_F(TovikTest, TheLinesAppearInRealTimeThenTheWorldIsComplete) {
  Tovik& t = MakeTovik(true);
  EXPECT_FALSE(Line(1));
  w_.harness().Axis("Horizontal", 1);
  t.OnCollisionEnter(From(PlayerEntity(), {-1, 0}));
  t.OnCollisionEnter(From(PlayerEntity(), {-1, 0}));  // the player's second collider
  EXPECT_TRUE(w_.movement().GetInputFreezed());
  EXPECT_EQ(World().playMusicSource->clip.key, "castle_complete");
  engine::Time::timeScale = 0;  // the waits count real time
  EXPECT_TRUE(Line(1));
  EXPECT_FALSE(Line(2));
  // Together the waits bracket the second line between 0.72 and 0.78 s after the touch. The third
  // is still hidden at 0.78 s and shown by 1.22 s.
  w_.harness().RunSeconds(0.72f);
  EXPECT_FALSE(Line(2));
  w_.harness().RunSeconds(0.06f);
  EXPECT_TRUE(Line(2));
  EXPECT_FALSE(Line(3));
  w_.harness().RunSeconds(0.44f);
  EXPECT_TRUE(Line(3));
  EXPECT_EQ(Prefs::GetInt("WorldReached"), 2);
  // The clip's 7.057 s count from the third line, not from the touch. At 1.22 + 7.0 = 8.22 s the
  // panel is still hidden, and at 8.32 s it is up. Counted from the touch, it would have shown by
  // about 7.06 s.
  w_.harness().RunSeconds(7.0f);
  EXPECT_FALSE(World().completePanel->activeSelf());
  w_.harness().RunSeconds(0.1f);
  EXPECT_TRUE(World().completePanel->activeSelf());
  EXPECT_EQ(State().mainScene, "World 02");
  EXPECT_FALSE(Prefs::HasKey("World02HighestLives"));
}

}  // namespace
}  // namespace game
