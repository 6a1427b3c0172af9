#pragma once
// WorldManager: the level manager, one per level scene. It places the player
// at the saved spawn point, starts the world's music, handles death and
// restart, records progress when a scene is left, loads the next scene after a
// delay, shows the level's panels, routes "Submit" to whichever panel is
// showing, and runs the pause menu and the music setting.
//
// Timed sequences wait in real time where they must run during a pause or
// after a death (the level is frozen at time scale 0 from 2 s after a death);
// delayed loads and music changes wait while the game is paused.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRef.h"

namespace engine {
class AudioSource;
class Button;
class Entity;
}  // namespace engine

namespace game {

class PlayerMovement;
class StateManager;

class WorldManager : public engine::Behaviour {
 public:
  /// Hook order of the level manager: the level's text panels start after it.
  static constexpr int EXECUTION_ORDER = 0;

  WorldManager();
  ~WorldManager() override;

  // ---- Designer fields (scene data) ----
  engine::EntityRef panelBackground;   // dimming background behind every panel
  engine::EntityRef pausePanel;
  engine::EntityRef restartPanel;
  engine::EntityRef completePanel;
  engine::EntityRef navigationPanel;   // buttons shown with every panel
  engine::Ref<engine::Button> pauseButton;
  engine::SpriteRef pauseImage;        // pause button while the game runs
  engine::SpriteRef playImage;         // pause button while paused
  engine::Ref<engine::Button> soundButton;
  engine::SpriteRef soundOnImage;
  engine::SpriteRef soundOffImage;

  // ---- Run-time state read by other objects ----
  std::vector<engine::Ref<engine::Animator>> unscaledAnimators;  // switched to normal while paused
  float pausePrevTimeScale = 1.0f;
  bool pausePrevMusicPaused = false;
  bool gamePaused = false;    // the pause menu is open (also read by PlayerMovement)
  bool musicPaused = false;   // music must not start: after a death and while paused

  // ---- Sounds (scene data) ----
  engine::Ref<engine::AudioSource> playMusicSource;
  engine::Ref<engine::AudioSource> playSoundSource;   // death sound; paused with the game
  engine::Ref<engine::AudioSource> pauseSoundSource;  // never paused, so the pause sound is heard
  engine::AudioClipRef worldMusic;
  engine::AudioClipRef pauseClip;
  engine::AudioClipRef deathClip;           // its length also times the restart panel
  engine::AudioClipRef worldCompleteClip;   // its length is the delay goals pass
  engine::AudioClipRef castleCompleteClip;

  template <class V>
  void Fields(V& v) {
    v("panelBackground", panelBackground);
    v("pausePanel", pausePanel);
    v("restartPanel", restartPanel);
    v("completePanel", completePanel);
    v("navigationPanel", navigationPanel);
    v("pauseButton", pauseButton);
    v("pauseImage", pauseImage);
    v("playImage", playImage);
    v("soundButton", soundButton);
    v("soundOnImage", soundOnImage);
    v("soundOffImage", soundOffImage);
    v("unscaledAnimators", unscaledAnimators);
    v("pausePrevTimeScale", pausePrevTimeScale);
    v("pausePrevMusicPaused", pausePrevMusicPaused);
    v("gamePaused", gamePaused);
    v("musicPaused", musicPaused);
    v("playMusicSource", playMusicSource);
    v("playSoundSource", playSoundSource);
    v("pauseSoundSource", pauseSoundSource);
    v("worldMusic", worldMusic);
    v("pauseClip", pauseClip);
    v("deathClip", deathClip);
    v("worldCompleteClip", worldCompleteClip);
    v("castleCompleteClip", castleCompleteClip);
  }

  // ---- Operations ----
  /// Saved spawn position of the scene being played; (6.5, 6.5, 0) when the
  /// record is not a spawn point or the scene lacks that point.
  engine::Vec3 FindSpawnPosition();
  /// A lethal contact: one life less, death sound, frozen player, restart
  /// panel. Ignored while a death is already in progress.
  void PlayerRespawn();
  /// Shows the restart panel after `delay` seconds of real time.
  void RestartWorldAlert(float delay);
  /// Restarts in the world's respawn scene (only during a death).
  void RestartWorld(float delay);
  /// Records progress for leaving the scene: opt 1 world completed (nextScene
  /// = next world's first scene), 2 next section of the same world, 3 warp.
  void SetNextScene(const std::string& nextScene, int opt);
  /// Loads StateManager.loadScene (taken now) after `delay` seconds of
  /// unpaused real time, then shows an interstitial advert.
  void LoadNextScene(float delay);
  /// Shows the complete panel after `delay` seconds of real time.
  void CompleteWorldAlert(float delay);
  void PlayerCompleteWorld();
  void PlayerCompleteCastle();
  /// Puts `clip` into the music source now and starts it after `delay` real
  /// seconds, once neither paused nor muted by a death.
  void ChangeMusic(const engine::AudioClipRef& clip, float delay);
  /// Opens "Main Menu" at once; nothing saved, no advert, time scale untouched.
  void LoadMainMenu();

  // Pause menu and music setting.
  void PauseWorld();
  /// Like PauseWorld, but opening the pause menu shows an interstitial first.
  void ReplayWorld();
  /// The music button: switches "musicVolume" between 0.35 and 0.
  void PauseMusic();
  /// The player looked away (the window lost focus, was minimised, the app
  /// went to the background): pauses a running level as the pause key would.
  /// Never resumes, and does nothing while a death, a goal's hand-over, a
  /// scene load or any panel is under way, so those flows go on unchanged.
  /// True when it paused.
  bool PauseForLookAway();

  /// A goal takes over the end of the level, once per scene load. Refused
  /// (false, nothing done) while the player is dying, once a goal has already
  /// taken over, or when `nextScene` is not a scene the game can load (an
  /// error names the goal). Once granted, the player cannot die in this scene.
  /// A completed world (opt 1) may name the first scene of a world that is
  /// not in the game yet: its complete panel then leads to the main menu.
  bool BeginHandOver(const std::string& nextScene, int opt, const engine::Component& goal);
  /// Whether `sceneName` can be left to with `opt`.
  static bool CanLeaveTo(const std::string& sceneName, int opt);

  bool respawning() const { return isRespawning; }
  bool handedOver() const { return hasHandedOver; }

  void Awake() override;
  void Start() override;
  void Update() override;
  int ExecutionOrder() const override { return EXECUTION_ORDER; }

 private:
  static constexpr float loadSceneDelay = 0.0f;

  StateManager& State();
  void ShowInterstitial();
  void CheckMusicVolume();
  void UpdateMusicVolume();

  engine::Co PlayerRespawnCo();
  engine::Co RestartWorldAlertDelayCo(float delay);
  engine::Co CompleteWorldAlertDelayCo(float delay);
  engine::Co LoadSceneDelayCo(std::string sceneName, float delay);
  engine::Co ChangeMusicCo(engine::AudioClipRef clip, float delay);
  engine::Co PauseGameCo();
  engine::Co UnpauseGameCo();

  engine::Ref<PlayerMovement> m_PlayerMovement;
  bool isRespawning = false;
  bool hasHandedOver = false;  // a goal has taken over the end of this scene
  bool isLoading = false;      // a delayed scene load is counting
};

}  // namespace game
