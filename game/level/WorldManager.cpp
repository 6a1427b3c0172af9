#include "game/level/WorldManager.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/level/SectionNameCard.h"
#include "game/level/StateManager.h"
#include "game/menu/AdsManager.h"
#include "game/player/MergedInput.h"
#include "game/player/PlayerMovement.h"

namespace game {

using engine::Log;
using engine::Prefs;
using engine::Time;

namespace {

// Also serves as the mark for "music on": the setting is compared with it exactly. If this number
// changes, a stored 0.35 no longer matches and CheckMusicVolume replaces it with the new value.
constexpr float MUSIC_ON_VOLUME = 0.35f;
constexpr char MUSIC_VOLUME_KEY[] = "musicVolume";
// The warnings in FindSpawnPosition spell these coordinates out as text, so change them together.
const engine::Vec3 DEFAULT_SPAWN_POSITION{6.5f, 6.5f, 0.0f};

void Show(const engine::EntityRef& panel, bool active) {
  if (panel) panel->SetActive(active);
}

// A panel that is not set counts as not showing, so Update falls through to the next choice.
bool IsShowing(const engine::EntityRef& panel) { return panel && panel->activeSelf(); }

// Does nothing when the button is not set or has no image.
void SetButtonPicture(const engine::Ref<engine::Button>& button, const engine::SpriteRef& sprite) {
  if (!button) return;
  if (engine::Image* image = button->image()) image->sprite = sprite;
}

}  // namespace

WorldManager::WorldManager() = default;
WorldManager::~WorldManager() = default;


// Must not be called before the scene can take new entities. The final dereference relies on
// AddComponent having filled StateManager::Instance by the time it returns.
StateManager& WorldManager::State() {
  if (!StateManager::Instance) {
    // The progress holder normally comes from the main menu; a level opened on
    // its own gets one made here so that it stays playable.
    Log::Warningf("WorldManager: no StateManager in scene '{}'; creating one for this level", scene().name());
    engine::Entity& holder = scene().CreateEntity("StateManager");
    holder.AddComponent<StateManager>();
  }
  return *StateManager::Instance;
}

// ---------------------------------------------------------------- level start

void WorldManager::Awake() {
  // Undoes the freeze of a previous death or pause.
  Time::timeScale = 1.0f;
}

void WorldManager::Start() {
  std::string missing;
  auto need = [&missing](bool present, const char* field) {
    if (!present) missing += missing.empty() ? field : std::string(", ") + field;
  };
  need(static_cast<bool>(playMusicSource), "playMusicSource");
  need(static_cast<bool>(playSoundSource), "playSoundSource");
  need(static_cast<bool>(pauseSoundSource), "pauseSoundSource");
  if (!missing.empty())
    Log::Warningf("WorldManager on '{}' in scene '{}': missing {}; those sounds stay silent", entity().name(),
                  scene().name(), missing);

  StateManager& state = State();
  state.currentScene = scene().name();
  state.livesCurrent = state.lives;

  m_PlayerMovement = scene().FindObjectOfType<PlayerMovement>();
  if (m_PlayerMovement)
    m_PlayerMovement->entity().transform().SetPosition(FindSpawnPosition());
  else
    Log::Warningf("WorldManager: scene '{}' has no player (PlayerMovement)", scene().name());

  CheckMusicVolume();
  UpdateMusicVolume();
  StartCoroutine(ChangeMusicCo(worldMusic, 0.0f));

  if (state.announceSection) {
    state.announceSection = false;
    if (auto* card = entity().GetComponent<SectionNameCard>()) card->Show(scene().name());
  }
}

engine::Vec3 WorldManager::FindSpawnPosition() {
  StateManager& state = State();
  // Only a record marked "point" uses the saved index; any other value means the level's entry
  // position.
  if (state.spawnFrom != "point") return DEFAULT_SPAWN_POSITION;
  engine::Entity* points = scene().Find("Spawn Points");
  if (!points) {
    Log::Warningf("WorldManager: scene '{}' has no \"Spawn Points\" entity; the player starts at (6.5, 6.5)",
                  scene().name());
    return DEFAULT_SPAWN_POSITION;
  }
  const int idx = state.spawnPointIdx;
  // Valid indexes run from 0 to childCount - 1: with three points, 2 is accepted while 3 and -1
  // are refused.
  if (idx < 0 || idx >= points->transform().childCount()) {
    Log::Warningf(
        "WorldManager: scene '{}': spawn point {} does not exist (\"Spawn Points\" has {}); the player starts "
        "at (6.5, 6.5) and the saved spawn point is reset to the entry point",
        scene().name(), idx, points->transform().childCount());
    // A bad index would otherwise stay in the store and be met on every start.
    state.spawnPointIdx = 0;
    // Saved at once, so the corrected index also replaces the one in the store.
    state.SaveSpawn();
    return DEFAULT_SPAWN_POSITION;
  }
  return points->transform().GetChild(idx)->position();
}

// ---------------------------------------------------------------- input

void WorldManager::Update() {
  // Looked up on the first call and kept as a reference for all later frames.
  static const MergedInput::Name& submit = MergedInput::Find("Submit");
  if (!MergedInput::GetButtonUpPadOrKeyboard(submit)) return;
  // The order sets the priority: restart, then complete, then pause. When no panel shows, the
  // button opens the pause menu. With the pause panel open, ReplayWorld takes its unpausing
  // branch, so no advert is shown.
  if (IsShowing(restartPanel)) RestartWorld(loadSceneDelay);
  else if (IsShowing(completePanel)) LoadNextScene(loadSceneDelay);
  else if (IsShowing(pausePanel)) ReplayWorld();
  else PauseWorld();
}

// ---------------------------------------------------------------- death and restart

void WorldManager::PlayerRespawn() {
  // After a goal took over, a late enemy contact must not charge the next
  // world a life or show a second panel.
  if (isRespawning || hasHandedOver) return;
  // Set before anything else happens, so a second contact during the death is ignored and costs no
  // further life. LoadSceneDelayCo clears it just before the load.
  isRespawning = true;
  State().RemoveOneLive();
  if (playSoundSource) playSoundSource->Stop();
  if (playMusicSource) playMusicSource->Stop();
  // Holds back a ChangeMusicCo that is still waiting, which would otherwise start music over the
  // death.
  musicPaused = true;
  // Must follow the Stop call above, which silences the same source.
  if (playSoundSource) playSoundSource->PlayOneShot(deathClip);
  if (m_PlayerMovement) m_PlayerMovement->FreezeAndDie();
  StartCoroutine(PlayerRespawnCo());
}

// The player has two real seconds to play out the death before the level freezes. The panel then
// waits for the length of the clip as well: with a 3 s clip it appears about 5 s after the
// contact.
engine::Co WorldManager::PlayerRespawnCo() {
  co_await engine::WaitForSecondsRealtime{2.0f};
  Time::timeScale = 0.0f;
  RestartWorldAlert(deathClip.length());
}

void WorldManager::RestartWorldAlert(float delay) { StartCoroutine(RestartWorldAlertDelayCo(delay)); }

// Waits in real time because the time scale is already 0 after a death; a wait in game time would
// not end.
engine::Co WorldManager::RestartWorldAlertDelayCo(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  Show(panelBackground, true);
  Show(navigationPanel, true);
  Show(restartPanel, true);
}

void WorldManager::RestartWorld(float delay) {
  if (!isRespawning) return;
  StateManager& state = State();
  state.loadScene = state.spawnScene;
  state.SaveScene();
  state.announceSection = false;  // the same section again: no name card
  state.LoadOrCreateLive();
  state.LoadOrCreateSpawn();
  LoadNextScene(delay);
}

// ---------------------------------------------------------------- progress and loads

void WorldManager::SetNextScene(const std::string& nextScene, int opt) {
  StateManager& state = State();
  switch (opt) {
    case 3:  // warp: only the scene to load changes
      state.loadScene = nextScene;
      state.SaveScene();
      break;
    case 2:  // next section of the same world; it becomes the respawn scene
      state.ResetSpawn();
      state.SaveSpawn();
      state.spawnScene = nextScene;
      state.loadScene = nextScene;
      state.SaveScene();
      break;
    case 1:  // world completed; nextScene is the next world's first scene
      state.HighestLivesSave();
      state.lives = 3;
      state.SaveLive();
      state.ResetScene();
      state.SaveScene();
      state.ResetSpawn();
      state.SaveSpawn();
      state.mainScene = nextScene;
      state.ResetScene();
      state.GetScene();
      state.SaveScene();
      state.WorldReachedSave();
      break;
    default:
      break;
  }
  // Going on through a goal names the section entered; a warp does not.
  state.announceSection = opt == 1 || opt == 2;
  // Load or create the records of the world and scene that are now current.
  state.LoadOrCreateLive();
  state.LoadOrCreateSpawn();
}

// Without a scene source there is nothing to check against, so the answer is yes.
bool WorldManager::CanLeaveTo(const std::string& sceneName, int opt) {
  engine::SceneManager* scenes = engine::SceneManager::Current();
  engine::SceneSource* source = scenes ? scenes->source() : nullptr;
  if (!source || source->HasScene(sceneName)) return true;
  // The next world's first scene ("World 05") when that world is not in the game yet.
  return opt == 1 && sceneName.size() == 8 && StateManager::ParseWorldNumber(sceneName).has_value();
}

bool WorldManager::BeginHandOver(const std::string& nextScene, int opt, const engine::Component& goal) {
  // Whichever comes first, death or goal, wins: PlayerRespawn tests the same two flags.
  if (isRespawning || hasHandedOver) return false;
  if (!CanLeaveTo(nextScene, opt)) {
    Log::Errorf("{} '{}' in scene '{}': nextScene '{}' is not a scene of the game; the level does not end here",
                goal.TypeName(), goal.entity().path(), scene().name(), nextScene);
    return false;
  }
  // Set only after every check has passed, so a refused goal leaves the level playable and another
  // goal can still take over.
  hasHandedOver = true;
  return true;
}

void WorldManager::LoadNextScene(float delay) {
  // Keeps PauseForLookAway from opening the pause menu during the countdown. The scene name is
  // copied into the coroutine, so a later change of loadScene does not redirect this load.
  isLoading = true;
  StartCoroutine(LoadSceneDelayCo(State().loadScene, delay));
}

engine::Co WorldManager::LoadSceneDelayCo(std::string sceneName, float delay) {
  // Real time that passes while paused does not count.
  float waited = 0.0f;
  // Adds up whole frames, so the wait can overrun by part of one: a delay of 1 s with frames of
  // 0.4 s ends after the third, at 1.2 s. A delay of 0 skips the loop.
  while (waited < delay) {
    if (!gamePaused) waited += Time::unscaledDeltaTime;
    co_await engine::NextFrame{};
  }
  // Catches a pause that is open when the countdown ends, or when there was no countdown at all.
  co_await engine::WaitWhile{[this] { return gamePaused; }};
  isRespawning = false;
  engine::SceneManager* scenes = engine::SceneManager::Current();
  engine::SceneSource* source = scenes ? scenes->source() : nullptr;
  // Applies only to the first scene of the current world. Any other unknown name goes to LoadScene
  // unchanged.
  if (source && !source->HasScene(sceneName) && sceneName == State().mainScene) {
    // A completed world whose successor is not in the game yet: back to the cards.
    Log::Infof("WorldManager: '{}' is not in the game yet; opening the main menu", sceneName);
    sceneName = "Main Menu";
  }
  engine::SceneManager::LoadScene(sceneName);
  ShowInterstitial();
}

void WorldManager::ShowInterstitial() {
  if (AdsManager::Instance)
    AdsManager::Instance->ShowInterstitialAd();
  else
    Log::Warning("WorldManager: no AdsManager instance; the interstitial advert is skipped");
}

void WorldManager::LoadMainMenu() { engine::SceneManager::LoadScene("Main Menu"); }

// ---------------------------------------------------------------- completion and music

void WorldManager::CompleteWorldAlert(float delay) { StartCoroutine(CompleteWorldAlertDelayCo(delay)); }

// The wait runs on during a pause, as it counts real time.
engine::Co WorldManager::CompleteWorldAlertDelayCo(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  Show(panelBackground, true);
  Show(navigationPanel, true);
  Show(completePanel, true);
}

// The completion clip plays once. A source reads its loop flag for as long as
// it plays, so turning looping off before or after the change comes to the same.
void WorldManager::PlayerCompleteWorld() {
  if (playMusicSource) playMusicSource->loop = false;  // the fanfare plays once
  ChangeMusic(worldCompleteClip, 0.0f);
}

void WorldManager::PlayerCompleteCastle() {
  if (playMusicSource) playMusicSource->loop = false;
  ChangeMusic(castleCompleteClip, 0.0f);
}

// The clip arrives by reference but the coroutine takes it by value, so it stays valid after the
// caller has returned.
void WorldManager::ChangeMusic(const engine::AudioClipRef& clip, float delay) {
  StartCoroutine(ChangeMusicCo(clip, delay));
}

engine::Co WorldManager::ChangeMusicCo(engine::AudioClipRef clip, float delay) {
  // The clip changes before the first wait; only Play is put off.
  if (playMusicSource) playMusicSource->clip = clip;
  co_await engine::WaitWhile{[this] { return gamePaused; }};
  co_await engine::WaitForSecondsRealtime{delay};
  // Needed again after the delay, since a pause may have begun meanwhile. PauseGameCo sets
  // musicPaused too, and unpausing restores its earlier value.
  co_await engine::WaitWhile{[this] { return gamePaused || musicPaused; }};
  // A player who died meanwhile hears no new music.
  if (!isRespawning && playMusicSource) playMusicSource->Play();
}

// ---------------------------------------------------------------- pause menu

void WorldManager::PauseWorld() {
  if (isRespawning) return;
  // A toggle: the same call closes the menu when it is open.
  if (gamePaused) StartCoroutine(UnpauseGameCo());
  else StartCoroutine(PauseGameCo());
}

bool WorldManager::PauseForLookAway() {
  // gamePaused must be tested here because PauseWorld would otherwise resume a paused game.
  if (gamePaused || isRespawning || hasHandedOver || isLoading) return false;
  for (const engine::EntityRef* panel : {&panelBackground, &pausePanel, &restartPanel, &completePanel})
    if (IsShowing(*panel)) return false;
  PauseWorld();
  // PauseGameCo has no wait in it, so this result relies on StartCoroutine running it to its end
  // before returning.
  return gamePaused;
}

void WorldManager::ReplayWorld() {
  if (isRespawning) return;
  if (gamePaused) {
    StartCoroutine(UnpauseGameCo());
  } else {
    ShowInterstitial();
    StartCoroutine(PauseGameCo());
  }
}

engine::Co WorldManager::PauseGameCo() {
  gamePaused = true;
  // Must be read before the time scale is set to 0, or unpausing would restore 0 and leave the
  // level frozen.
  pausePrevTimeScale = Time::timeScale;
  Show(panelBackground, true);
  Show(pausePanel, true);
  Show(navigationPanel, true);
  SetButtonPicture(pauseButton, playImage);
  Time::timeScale = 0.0f;
  // Keeps an earlier mute, so that closing the menu does not lift it.
  pausePrevMusicPaused = musicPaused;
  musicPaused = true;
  if (playMusicSource) playMusicSource->Pause();
  if (playSoundSource) playSoundSource->Pause();
  // Animators that run in real time would keep moving at time scale 0.
  unscaledAnimators.clear();
  // Normal mode follows the time scale, so these animators stop with the level. Each one is
  // remembered, because only those switched here may be switched back.
  for (engine::Animator* animator : engine::Animator::ActiveAnimators(scene())) {
    if (animator->updateMode == engine::AnimatorUpdateMode::UnscaledTime) {
      unscaledAnimators.emplace_back(animator);
      animator->updateMode = engine::AnimatorUpdateMode::Normal;
    }
  }
  if (pauseSoundSource) pauseSoundSource->PlayOneShot(pauseClip);
  co_return;
}

engine::Co WorldManager::UnpauseGameCo() {
  if (pauseSoundSource) pauseSoundSource->PlayOneShot(pauseClip);
  // Everything stays frozen for a quarter of the pause sound: a 0.8 s clip gives 0.2 s. The wait
  // must be in real time, as the time scale is 0.
  co_await engine::WaitForSecondsRealtime{pauseClip.length() * 0.25f};
  musicPaused = pausePrevMusicPaused;
  if (!musicPaused && playMusicSource) playMusicSource->UnPause();
  if (playSoundSource) playSoundSource->UnPause();
  // An animator may have been destroyed during the pause; its link is then empty and is skipped.
  for (auto& animator : unscaledAnimators)
    if (animator) animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  unscaledAnimators.clear();
  Show(panelBackground, false);
  Show(pausePanel, false);
  Show(navigationPanel, false);
  SetButtonPicture(pauseButton, pauseImage);
  Time::timeScale = pausePrevTimeScale;
  // Cleared last, so the loads and music changes waiting on this flag go on only when the level is
  // fully restored.
  gamePaused = false;
}

// ---------------------------------------------------------------- music setting

void WorldManager::CheckMusicVolume() {
  if (!Prefs::HasKey(MUSIC_VOLUME_KEY)) Prefs::SetFloat(MUSIC_VOLUME_KEY, MUSIC_ON_VOLUME);
  // A value stored with another type reads as the default, so the default
  // must be one that gets replaced too.
  const float v = Prefs::GetFloat(MUSIC_VOLUME_KEY, -1.0f);
  // Afterwards the store holds 0 or the "on" volume: a stored 0.8 becomes 0.35, and a value of
  // another type reads as -1 and is replaced as well.
  if (v != 0.0f && v != MUSIC_ON_VOLUME) Prefs::SetFloat(MUSIC_VOLUME_KEY, MUSIC_ON_VOLUME);
}

void WorldManager::UpdateMusicVolume() {
  const float v = Prefs::GetFloat(MUSIC_VOLUME_KEY, MUSIC_ON_VOLUME);
  if (v == MUSIC_ON_VOLUME) SetButtonPicture(soundButton, soundOnImage);
  else if (v == 0.0f) SetButtonPicture(soundButton, soundOffImage);
  if (playMusicSource) playMusicSource->volume = v;
}

void WorldManager::PauseMusic() {
  // Brings the setting to one of the two values tested below, so a press always has a branch to
  // take.
  CheckMusicVolume();
  const float v = Prefs::GetFloat(MUSIC_VOLUME_KEY, MUSIC_ON_VOLUME);
  if (v == MUSIC_ON_VOLUME) Prefs::SetFloat(MUSIC_VOLUME_KEY, 0.0f);
  else if (v == 0.0f) Prefs::SetFloat(MUSIC_VOLUME_KEY, MUSIC_ON_VOLUME);
  // The switch has only changed the store so far; this call carries it to the picture and the
  // music source.
  UpdateMusicVolume();
}

}  // namespace game
