// The level manager: spawn placement, death and restart, progress recording,
// delayed loads, "Submit" routing, the pause menu and the music setting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/app/SceneDump.h"
#include "engine/prefs/Prefs.h"
#include "game/level/CheckpointFlag.h"
#include "game/level/KillPlane.h"
#include "game/level/LevelModule.h"
#include "tests/game/level/LevelFixture.h"

namespace game::testing {
namespace {

using engine::Prefs;
using engine::Time;

// Drives the level manager through whole situations: enter a world, call the manager or press
// Submit, let simulated time run, then compare the outcome. Results are read from the saved Prefs,
// the shared State(), the panels and audio sources of the running scene, and the list of advert
// calls. Prefs and State() carry progress from one scene to the next, while the manager belongs to
// its scene, so World() is asked for again after a load. Many checks come in pairs just before and
// just after a deadline, which makes the Run() lengths part of what is tested.
TEST_F(LevelTest, LevelStartSetsTheDisplayedStateAndStartsTheMusic) {
  Time::timeScale = 0.0f;  // frozen by a death in the previous scene
  EnterWorld("World 01");
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(State().currentScene, "World 01");
  EXPECT_EQ(State().livesCurrent, 3);
  EXPECT_EQ(Prefs::GetFloat("musicVolume", -1), 0.35f);
  EXPECT_TRUE(World().playMusicSource->isPlaying());
  EXPECT_EQ(World().playMusicSource->clip.key, "music_overworld");
  EXPECT_EQ(World().playMusicSource->volume, 0.35f);
  EXPECT_EQ(World().soundButton->image()->sprite.key, "ui/sound_on");
}

TEST_F(LevelTest, SpawnPositionComesFromTheSavedPointOrFallsBack) {
  // One lookup of the spawn position. An origin other than "point" falls back silently, while a
  // "point" index with no matching spawn point falls back with a warning.
  struct Case {
    int spawnPoints;  // -1: no "Spawn Points" entity
    const char* spawnFrom;
    int idx;
    engine::Vec3 expected;
    bool warns;
  };
  const Case cases[] = {
      {3, "point", 0, {2, 3, 0}, false},
      {3, "point", 2, {20, 3, 0}, false},
      {3, "pipe", 1, {6.5f, 6.5f, 0}, false},
      {2, "point", 2, {6.5f, 6.5f, 0}, true},
      {-1, "point", 0, {6.5f, 6.5f, 0}, true},
  };
  for (const Case& c : cases) {
    spawnPoints_ = c.spawnPoints;
    EnterWorld("World 01");
    // Capturing starts after EnterWorld, so only the explicit FindSpawnPosition call below can
    // supply the warning.
    engine::LogCapture log;
    State().spawnFrom = c.spawnFrom;
    State().spawnPointIdx = c.idx;
    // The stored index starts equal to the one in State(), so a write-back shows in both. For
    // index 2 of 2 points, both go from 2 to 0.
    Prefs::SetInt("World01SpawnPointIdx", c.idx);
    engine::Vec3 p = World().FindSpawnPosition();
    EXPECT_TRUE(p == c.expected) << c.spawnFrom << " " << c.idx << " of " << c.spawnPoints;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "World 01"), c.warns) << c.idx << " of " << c.spawnPoints;
    // An index past the spawn points is written back as the entry point.
    const int kept = c.spawnPoints >= 0 && c.idx >= c.spawnPoints ? 0 : c.idx;
    EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx", -99), kept) << c.idx << " of " << c.spawnPoints;
    EXPECT_EQ(State().spawnPointIdx, kept);
  }
}

// Follows one death along its timeline. The life is taken and the music stops at once, the time
// scale drops to 0 at 2 s, and the panel opens at 3 s, from where Submit restarts.
TEST_F(LevelTest, DeathFreezesTheLevelAndOffersTheRestart) {
  EnterWorld("World 01");
  WorldManager& wm = World();
  wm.PlayerRespawn();
  // If this call counted, the lives would be 1 instead of 2 and the death sound would have played
  // twice.
  wm.PlayerRespawn();  // the fall into the kill plane: ignored
  EXPECT_EQ(Prefs::GetInt("World01Lives"), 2);
  EXPECT_EQ(State().livesCurrent, 2);
  EXPECT_TRUE(wm.respawning());
  EXPECT_TRUE(wm.musicPaused);
  EXPECT_FALSE(wm.playMusicSource->isPlaying());
  EXPECT_EQ(wm.playSoundSource->oneShotCount(), 1);

  // Before the panel, "Submit" reaches PauseWorld, which a death ignores.
  Run(1.0f);
  PressSubmit();
  EXPECT_FALSE(wm.gamePaused);
  EXPECT_FALSE(Active(wm.pausePanel));
  EXPECT_EQ(Time::timeScale, 1.0f);

  Run(1.0f);  // the 2-second mark
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_FALSE(Active(wm.restartPanel));
  // 2.9 s in all, still short of the 3 s mark; the next 0.2 s crosses it.
  Run(0.9f);
  EXPECT_FALSE(Active(wm.restartPanel));
  Run(0.2f);  // 2 s + the death clip's 1 s, in real time at time scale 0
  EXPECT_TRUE(Active(wm.panelBackground));
  EXPECT_TRUE(Active(wm.navigationPanel));
  EXPECT_TRUE(Active(wm.restartPanel));

  // Drops the calls made so far, so the single advert counted below is the one shown by the
  // restart.
  ads_->ClearCalls();
  PressSubmit(engine::InputSource::Pad);  // the pad's "SubmitX360" counts as well
  Frame();
  EXPECT_EQ(SceneName(), "World 01");
  // Goes through World() because wm refers to the manager of the scene that the restart replaced.
  EXPECT_FALSE(World().respawning());
  EXPECT_EQ(Time::timeScale, 1.0f);
  // The life was taken at the death; the restart must not take a second one.
  EXPECT_EQ(State().livesCurrent, 2);
  EXPECT_EQ(CallCount("show interstitial"), 1);
}

TEST_F(LevelTest, RestartWithoutADeathIsIgnored) {
  EnterWorld("World 01");
  // RestartWorld acts only after PlayerRespawn. A restart would show an interstitial, so a count
  // of 0 means that no load began.
  World().RestartWorld(0);
  Run(0.1f);
  EXPECT_EQ(CallCount("show interstitial"), 0);
  EXPECT_EQ(Prefs::GetInt("World01Lives"), 3);
}

TEST_F(LevelTest, SubmitOpensAndClosesThePauseMenuAndConfirmsTheCompletePanel) {
  EnterWorld("World 01");
  WorldManager& wm = World();
  PressSubmit();
  EXPECT_TRUE(wm.gamePaused);
  EXPECT_TRUE(Active(wm.pausePanel));
  EXPECT_EQ(CallCount("show interstitial"), 0) << "PauseWorld shows no advert";
  PressSubmit();  // pause panel showing: ReplayWorld resumes
  // A quarter of 0.4 s is 0.1 s, so 0.2 s is past the moment the resume takes effect.
  Run(0.2f);      // a quarter of the 0.4 s pause clip
  EXPECT_FALSE(wm.gamePaused);
  EXPECT_FALSE(Active(wm.pausePanel));
  EXPECT_EQ(CallCount("show interstitial"), 0) << "resuming shows no advert";

  // The destination has to be recorded before the panel is confirmed, since Submit there loads
  // whatever scene was set.
  wm.SetNextScene("World 02", 1);
  wm.CompleteWorldAlert(1.5f);
  // 1.4 s is just short of the 1.5 s delay, and the 0.2 s that follows goes past it.
  Run(1.4f);
  EXPECT_FALSE(Active(wm.completePanel));
  Run(0.2f);
  EXPECT_TRUE(Active(wm.completePanel));
  PressSubmit();
  Frame();
  EXPECT_EQ(SceneName(), "World 02");
}

// The four calls run in one level and build on each other: later checks rely on values left by
// earlier ones, such as the respawn scene "World 01-2" written by option 2. Reordering them
// changes the expected values.
TEST_F(LevelTest, SetNextSceneRecordsProgressForEachOption) {
  // opt 2: next section of the same world.
  EnterWorld("World 01");
  // A saved index other than 0 makes the reset to the entry point visible.
  State().spawnPointIdx = 2;
  State().SaveSpawn();
  World().SetNextScene("World 01-2", 2);
  EXPECT_EQ(Prefs::GetInt("World01SpawnPointIdx", -1), 0) << "the scene left restarts at its entry";
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01-2");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01-2");
  EXPECT_EQ(Prefs::GetString("World01-2SpawnFrom"), "point");

  // opt 3: warp; only the scene to load changes.
  World().SetNextScene("World 01-3", 3);
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01-2");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01-3");
  EXPECT_TRUE(Prefs::HasKey("World01-3SpawnPointIdx"));

  // Another value: only the common lives and spawn steps.
  Prefs::SetInt("World01Lives", 1);
  World().SetNextScene("World 02", 7);
  EXPECT_EQ(State().mainScene, "World 01");
  EXPECT_EQ(State().lives, 1);
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01-3");

  // opt 1: world completed with 1 life.
  World().SetNextScene("World 02", 1);
  EXPECT_EQ(Prefs::GetInt("World01HighestLives", -9), 1);
  EXPECT_EQ(Prefs::GetInt("World01Lives", -9), 3);
  EXPECT_EQ(Prefs::GetString("World01spawnScene"), "World 01");
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  EXPECT_EQ(Prefs::GetInt("WorldReached", -9), 2);
  EXPECT_EQ(State().mainScene, "World 02");
  EXPECT_EQ(Prefs::GetString("World02loadScene"), "World 02");
  EXPECT_EQ(Prefs::GetInt("World02Lives", -9), 3);
  EXPECT_EQ(Prefs::GetString("World02SpawnFrom"), "point");
}

// SetNextScene names "World 02", but a resume scene already saved for that world wins, so "World
// 02-3" is loaded. Without a saved one the named scene is used, as the previous test shows.
TEST_F(LevelTest, CompletedWorldContinuesWhereTheNextWorldWasLeft) {
  Prefs::SetString("World02spawnScene", "World 02");
  Prefs::SetString("World02loadScene", "World 02-3");  // any saved resume scene of that world
  EnterWorld("World 01");
  World().SetNextScene("World 02", 1);
  World().LoadNextScene(0);
  Frame();
  EXPECT_EQ(SceneName(), "World 02-3");
}

// The warp moves only the load scene to "World 01-3". The restart goes by the respawn scene, so it
// returns to World 01 at stored index 1, whose point lies at {10, 3, 0}, and sets the load scene
// back as well.
TEST_F(LevelTest, WarpThenDeathRestartsInTheRespawnSceneAtItsSavedPoint) {
  Prefs::SetInt("World01SpawnPointIdx", 1);
  EnterWorld("World 01");
  World().SetNextScene("World 01-3", 3);
  World().LoadNextScene(0);
  Frame();
  ASSERT_EQ(SceneName(), "World 01-3");
  World().PlayerRespawn();
  // Works without waiting for the panel, because the death above has already marked the player as
  // respawning.
  World().RestartWorld(0);
  Frame();
  EXPECT_EQ(SceneName(), "World 01");
  EXPECT_EQ(State().spawnPointIdx, 1);
  EXPECT_EQ(Prefs::GetString("World01loadScene"), "World 01");
  EXPECT_TRUE(World().FindSpawnPosition() == (engine::Vec3{10, 3, 0}));
}

// The advert shown with each load marks the moment of loading. Game time reaches 1.0 s before the
// pause, the 5 s of pause add nothing, then 1.0 + 1.8 = 2.8 s is too early for the 3 s delay and
// 2.8 + 0.3 = 3.1 s is past it.
TEST_F(LevelTest, PausedTimeDoesNotCountTowardsADelayedLoad) {
  EnterWorld("World 01");
  World().LoadNextScene(3.0f);
  Run(1.0f);
  World().PauseWorld();
  Run(5.0f);
  World().PauseWorld();  // resume: done after a quarter of the pause clip
  Run(0.1f);
  ASSERT_FALSE(World().gamePaused);
  const int loadsBefore = CallCount("show interstitial");
  Run(1.8f);
  EXPECT_EQ(CallCount("show interstitial"), loadsBefore);
  Run(0.3f);
  EXPECT_EQ(CallCount("show interstitial"), loadsBefore + 1);
}

TEST_F(LevelTest, DeathDuringAMusicDelayLeavesSilence) {
  EnterWorld("World 01");
  WorldManager& wm = World();
  wm.ChangeMusic("castle_complete", 1.0f);
  Run(0.5f);
  wm.PlayerRespawn();
  // The requested clip was due 0.5 s after the death, while game time still ran. This wait goes
  // well past that point, so silence means the pending change was dropped.
  Run(3.0f);
  EXPECT_FALSE(wm.playMusicSource->isPlaying());
}

TEST_F(LevelTest, CompletionMusicPlaysOnce) {
  EnterWorld("World 01");
  World().PlayerCompleteWorld();
  Frame();
  EXPECT_EQ(World().playMusicSource->clip.key, "world_complete");
  EXPECT_TRUE(World().playMusicSource->isPlaying());
  // Long enough for the completion clip to end; a looping source would still be playing.
  Run(1.6f);
  EXPECT_FALSE(World().playMusicSource->isPlaying());
}

TEST_F(LevelTest, PauseFreezesAndResumeRestoresTimeScaleAnimatorsAndSound) {
  // Both pointers are filled by extraBuild_ while the scene is built, so it has to be set before
  // EnterWorld.
  engine::Animator* unscaled = nullptr;
  engine::Animator* normal = nullptr;
  extraBuild_ = [&](engine::Scene& s) {
    unscaled = &s.CreateEntity("Blinking Block").AddComponent<engine::Animator>();
    unscaled->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    normal = &s.CreateEntity("Walker").AddComponent<engine::Animator>();
  };
  EnterWorld("World 01");
  WorldManager& wm = World();
  // A scale other than 1 proves that resuming restores the earlier value instead of simply setting
  // 1.
  Time::timeScale = 0.5f;
  wm.PauseWorld();
  EXPECT_TRUE(wm.gamePaused);
  EXPECT_EQ(Time::timeScale, 0.0f);
  // An animator on unscaled time would keep moving at time scale 0, so the pause switches it to
  // Normal and remembers it in unscaledAnimators. Only remembered animators are switched back,
  // which leaves the Walker on Normal.
  EXPECT_EQ(unscaled->updateMode, engine::AnimatorUpdateMode::Normal);
  EXPECT_EQ(normal->updateMode, engine::AnimatorUpdateMode::Normal);
  EXPECT_TRUE(wm.playMusicSource->isPaused());
  EXPECT_EQ(wm.pauseButton->image()->sprite.key, "ui/play");
  EXPECT_EQ(wm.pauseSoundSource->oneShotCount(), 1);

  wm.PauseWorld();
  Run(0.04f);
  // The wait is 0.1 s and 0.04 s of it has passed. This call must neither end the wait early nor
  // pause again; after 0.2 s more the level runs.
  wm.PauseWorld();  // a second resume during the quarter-clip wait
  EXPECT_TRUE(wm.gamePaused) << "still paused during the wait";
  Run(0.2f);
  EXPECT_FALSE(wm.gamePaused);
  EXPECT_EQ(Time::timeScale, 0.5f);
  EXPECT_EQ(unscaled->updateMode, engine::AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(normal->updateMode, engine::AnimatorUpdateMode::Normal);
  EXPECT_TRUE(wm.unscaledAnimators.empty());
  EXPECT_FALSE(wm.playMusicSource->isPaused());
  EXPECT_FALSE(Active(wm.pausePanel));
  EXPECT_FALSE(Active(wm.panelBackground));
  EXPECT_EQ(wm.pauseButton->image()->sprite.key, "ui/pause");
}

TEST_F(LevelTest, ReplayWorldShowsAnAdvertThenPausesAndTheNextAdvertWaitsForGameTime) {
  EnterWorld("World 01");
  ads_->ClearCalls();
  World().ReplayWorld();
  EXPECT_TRUE(World().gamePaused);
  ASSERT_EQ(ads_->Calls().size(), 1u);
  EXPECT_EQ(ads_->Calls()[0].rfind("show interstitial", 0), 0u);
  Run(2.0f);
  EXPECT_EQ(CallCount("create interstitial"), 0) << "game time stands still while paused";
  // The level is paused, so this call resumes it. The wait for the next interstitial gets going
  // again only once the time scale is back.
  World().PauseWorld();
  Run(0.3f);
  // About 0.1 s of the 0.3 s goes to the resume wait, leaving roughly 0.2 s of game time, which is
  // not enough. The next 0.4 s brings it to about 0.6 s, which is.
  EXPECT_EQ(CallCount("create interstitial"), 0);
  Run(0.4f);
  EXPECT_EQ(CallCount("create interstitial"), 1);
  EXPECT_EQ(CallCount("load interstitial"), 1);
}

TEST_F(LevelTest, LoadMainMenuKeepsTheFrozenTimeScale) {
  EnterWorld("World 01");
  World().PauseWorld();
  ads_->ClearCalls();
  World().LoadMainMenu();
  Frame();
  EXPECT_EQ(SceneName(), "Main Menu");
  // Leaving through the pause menu does not resume first, so the menu starts with the time scale
  // still at 0.
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(CallCount("show interstitial"), 0);
}

TEST_F(LevelTest, MusicSettingIsStoredAndApplied) {
  // A stored volume, what the level start makes of it, and the state after one press of the sound
  // button. The setting has two values, 0.35 and 0; a stored 0 is kept, and the other starting
  // values listed here become 0.35.
  struct Case {
    float stored;  // < 0: absent
    float volumeAtStart;
    const char* imageAtStart;
    float afterPress;
    const char* imageAfterPress;
    bool storedAsInt = false;
  };
  const Case cases[] = {
      {-1, 0.35f, "ui/sound_on", 0.0f, "ui/sound_off"},
      {0.0f, 0.0f, "ui/sound_off", 0.35f, "ui/sound_on"},
      {0.7f, 0.35f, "ui/sound_on", 0.0f, "ui/sound_off"},       // foreign value replaced
      {1.0f, 0.35f, "ui/sound_on", 0.0f, "ui/sound_off", true},  // and one of another type
  };
  for (const Case& c : cases) {
    // Every round leaves 0 or 0.35 behind, which would hide the absent case and the change of
    // type.
    Prefs::DeleteKey("musicVolume");
    if (c.storedAsInt) Prefs::SetInt("musicVolume", static_cast<int>(c.stored));
    else if (c.stored >= 0) Prefs::SetFloat("musicVolume", c.stored);
    EnterWorld("World 01");
    WorldManager& wm = World();
    EXPECT_EQ(Prefs::GetFloat("musicVolume", -1), c.volumeAtStart) << c.stored;
    EXPECT_EQ(wm.playMusicSource->volume, c.volumeAtStart) << c.stored;
    EXPECT_EQ(wm.soundButton->image()->sprite.key, c.imageAtStart) << c.stored;
    wm.PauseMusic();
    EXPECT_EQ(Prefs::GetFloat("musicVolume", -1), c.afterPress) << c.stored;
    EXPECT_EQ(wm.playMusicSource->volume, c.afterPress) << c.stored;
    EXPECT_EQ(wm.soundButton->image()->sprite.key, c.imageAfterPress) << c.stored;
    EXPECT_TRUE(wm.playMusicSource->isPlaying()) << "the music keeps playing at volume 0";
  }
}

TEST_F(LevelTest, ThePauseStateShowsInTheSceneDump) {
  RegisterLevelComponents();
  EnterWorld("World 01");
  World().PauseWorld();
  const auto dumped = engine::DumpFields(World());
  EXPECT_EQ(dumped["gamePaused"], true);
  EXPECT_EQ(dumped["musicPaused"], true);
  // The scale kept for the resume: 1, as it was before PauseWorld set it to 0.
  EXPECT_EQ(dumped["pausePrevTimeScale"], 1.0f);
}

TEST_F(LevelTest, MissingAdvertControllerSkipsTheAdvertWithAWarning) {
  EnterWorld("World 01");
  runtime_->scene().Destroy(&AdsManager::Instance->entity());
  // Destroying takes effect with the frame, so the controller is gone before the load asks for an
  // advert.
  Frame();
  engine::LogCapture log;
  World().LoadNextScene(0);
  Frame();
  EXPECT_EQ(SceneName(), "World 01");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "AdsManager"));
}

}  // namespace
}  // namespace game::testing
