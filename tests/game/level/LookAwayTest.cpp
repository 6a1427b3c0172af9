// Looking away from the game (focus lost, minimised, sent to the background)
// pauses a running level and nothing else.
#include <cstring>

#include "engine/app/LookAway.h"
#include "game/app/GameStart.h"
#include "game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::Time;

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event TypedEvent(Uint32 type) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  return e;
}

class LookAwayTest : public LevelTest {
 protected:
  /// What the app does with an SDL event: a look-away reaches the game.
  void Deliver(const SDL_Event& e) {
    if (engine::LookAwayFrom(e)) PauseOnLookAway(*runtime_);
  }
  void LookAway() { Deliver(engine::LookAwayEvent(engine::LookAway::FocusLost)); }
};

TEST_F(LookAwayTest, EachLookAwayEventPausesARunningLevelAndOthersDoNot) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool pauses;
  };
  const Case cases[] = {
      {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"minimised", WindowEvent(SDL_WINDOWEVENT_MINIMIZED), true},
      {"will enter background", TypedEvent(SDL_APP_WILLENTERBACKGROUND), true},
      {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false},
      {"restored", WindowEvent(SDL_WINDOWEVENT_RESTORED), false},
      {"did enter foreground", TypedEvent(SDL_APP_DIDENTERFOREGROUND), false},
      {"key down", TypedEvent(SDL_KEYDOWN), false},
  };
  for (const Case& c : cases) {
    EnterWorld("World 01");
    WorldManager& wm = World();
    wm.playMusicSource->Play();
    Deliver(c.event);
    EXPECT_EQ(wm.gamePaused, c.pauses) << c.what;
    EXPECT_EQ(Active(wm.pausePanel), c.pauses) << c.what;
    EXPECT_EQ(Time::timeScale, c.pauses ? 0.0f : 1.0f) << c.what;
    EXPECT_EQ(wm.playMusicSource->isPaused(), c.pauses) << c.what;
    EXPECT_EQ(CallCount("show interstitial"), 0) << c.what << ": the pause key's path shows no advert";
    // The script names map back to the same events.
    if (auto kind = engine::LookAwayFrom(c.event)) {
      EXPECT_EQ(engine::LookAwayFrom(engine::LookAwayEvent(*kind)), kind) << c.what;
    }
  }
}

TEST_F(LookAwayTest, NeverResumesAndTheUsualResumeStillWorks) {
  EnterWorld("World 01");
  WorldManager& wm = World();
  LookAway();
  Run(1.0f);
  LookAway();  // a second look-away while paused: still paused
  Run(1.0f);
  EXPECT_TRUE(wm.gamePaused);
  EXPECT_TRUE(Active(wm.pausePanel));
  PressSubmit();  // the player comes back and resumes
  Run(0.2f);
  EXPECT_FALSE(wm.gamePaused);
  EXPECT_EQ(Time::timeScale, 1.0f);
  LookAway();  // a resume under way (quarter of the pause clip) is not reversed either
  EXPECT_TRUE(wm.gamePaused);
  PressSubmit();
  LookAway();
  Run(0.2f);
  EXPECT_FALSE(wm.gamePaused);
}

TEST_F(LookAwayTest, LeavesTheMenuADeathAHandOverAndPanelsAlone) {
  ASSERT_TRUE(runtime_->scenes().LoadNow("Main Menu"));
  LookAway();
  EXPECT_EQ(Time::timeScale, 1.0f) << "menu";

  // A death: the restart panel still comes at 2 s + the death sound.
  EnterWorld("World 01");
  World().PlayerRespawn();
  Run(1.0f);
  LookAway();
  EXPECT_FALSE(World().gamePaused);
  Run(2.1f);
  EXPECT_TRUE(Active(World().restartPanel));
  LookAway();
  EXPECT_FALSE(World().gamePaused);
  EXPECT_FALSE(Active(World().pausePanel));

  // A goal's hand-over: the complete panel comes after its delay, unpaused.
  EnterWorld("World 01");
  WorldManager& wm = World();
  ASSERT_TRUE(wm.BeginHandOver("World 02", 1, *wm.playMusicSource));
  wm.SetNextScene("World 02", 1);
  wm.CompleteWorldAlert(1.5f);
  LookAway();
  EXPECT_FALSE(wm.gamePaused);
  Run(1.6f);
  EXPECT_TRUE(Active(wm.completePanel));

  // A delayed load without a goal (a panel's button) goes on unpaused.
  EnterWorld("World 01");
  ads_->ClearCalls();
  World().LoadNextScene(0.5f);
  LookAway();
  EXPECT_FALSE(World().gamePaused);
  Run(0.6f);
  EXPECT_EQ(CallCount("show interstitial"), 1) << "the load went through";
  EXPECT_FALSE(World().gamePaused);
  EXPECT_EQ(Time::timeScale, 1.0f);

  // Any panel already showing.
  EnterWorld("World 01");
  World().panelBackground->SetActive(true);
  LookAway();
  EXPECT_FALSE(World().gamePaused);
}

}  // namespace
}  // namespace game::testing
