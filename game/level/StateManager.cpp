/*
 * Holds the progress record in memory and copies it to and from Prefs. World records (lives,
 * scenes) are keyed by mainScene and spawn records by loadScene, so those two names must be right
 * before a Get or Save call. The Get methods use the current members as defaults, which is why a
 * reset usually comes first. EnterWorld runs the whole sequence: scenes, then lives, then spawn.
 */
#include "game/level/StateManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"

namespace game {

using engine::Prefs;


void StateManager::Awake() {
  if (Instance && Instance.get() != this) {
    // The first scene was loaded again: the holder that survived keeps the progress.
    scene().Destroy(&entity());
    return;
  }
  Instance = this;
  scene().DontDestroyOnLoad(entity());
  // Reached only by the surviving holder, so a copy met later cannot reset the progress. It sets
  // memory only; nothing is stored yet.
  ConfigNewGame();
}

// ---------------------------------------------------------------- keys

std::string StateManager::RemoveBlanks(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string StateManager::WorldPrefix() const { return RemoveBlanks(mainScene); }
// With loadScene "World 02-2" the spawn keys start with "World02-2", while the lives of that world
// stay under "World02".
std::string StateManager::ScenePrefix() const { return RemoveBlanks(loadScene); }

std::optional<int> StateManager::ParseWorldNumber(const std::string& sceneName) {
  // The length test comes first because characters 6 and 7 are read next. The text before them is
  // not checked.
  if (sceneName.size() < 8 || !std::isdigit(static_cast<unsigned char>(sceneName[6])) ||
      !std::isdigit(static_cast<unsigned char>(sceneName[7])))
    return std::nullopt;
  // "World 12" gives 1 * 10 + 2 = 12.
  return (sceneName[6] - '0') * 10 + (sceneName[7] - '0');
}

int StateManager::WorldNumber(const std::string& sceneName) {
  if (const std::optional<int> n = ParseWorldNumber(sceneName)) return *n;
  engine::Log::Warningf(
      "StateManager: scene '{}' is not a world scene (expected two digits at characters 7-8, as in "
      "'World 01'); its world number counts as 0",
      sceneName);
  return 0;
}

// ---------------------------------------------------------------- operations

void StateManager::ConfigNewGame() {
  lives = 3;
  livesCurrent = 3;
  ResetSpawn();
  mainScene = scene().name();
  spawnScene = mainScene;
  loadScene = mainScene;
}

void StateManager::ConfigNewWorld() {
  currentScene = scene().name();
  livesCurrent = lives;
}

void StateManager::RemoveOneLive() {
  // 3 first, so a world without stored lives counts down from 3.
  lives = 3;
  GetLive();
  // Counts down from the stored value, not the one in memory: no record gives 3 - 1 = 2, and a
  // stored 0 gives -1.
  lives = lives - 1;
  SaveLive();
  livesCurrent = livesCurrent - 1;
}

void StateManager::WorldReachedSave() {
  const int n = WorldNumber(mainScene);
  // The record only rises: replaying world 2 after reaching 5 leaves 5. With no record, a scene
  // that counts as 0 writes nothing.
  if (Prefs::GetInt("WorldReached", 0) < n) Prefs::SetInt("WorldReached", n);
}

void StateManager::HighestLivesSave() {
  const std::string key = WorldPrefix() + "HighestLives";
  // HasKey matters when lives is 0 or less: the default 0 would otherwise pass for a record and
  // the first result would not be stored.
  if (Prefs::HasKey(key) && Prefs::GetInt(key, 0) >= lives) return;
  Prefs::SetInt(key, lives);
}

void StateManager::ResetScene() {
  spawnScene = mainScene;
  loadScene = mainScene;
}

void StateManager::GetScene() {
  const std::string w = WorldPrefix();
  spawnScene = Prefs::GetString(w + "spawnScene", spawnScene);
  loadScene = Prefs::GetString(w + "loadScene", loadScene);
  // A world's scenes (its sections and bonus scenes) share the first 8
  // characters of its first scene's name; a stored scene of another world
  // would carry this world's records into it.
  auto ofThisWorld = [this](const std::string& name) { return name.substr(0, 8) == mainScene.substr(0, 8); };
  if (!ofThisWorld(loadScene) || !ofThisWorld(spawnScene)) {
    engine::Log::Warningf("StateManager: saved scenes '{}' / '{}' of '{}' are not scenes of that world; starting the world "
                  "from its first scene",
                  loadScene, spawnScene, mainScene);
    // Corrects memory only; the bad record stays in the store until the caller runs SaveScene.
    ResetScene();
  }
}

void StateManager::SaveScene() {
  const std::string w = WorldPrefix();
  Prefs::SetString(w + "spawnScene", spawnScene);
  Prefs::SetString(w + "loadScene", loadScene);
}

void StateManager::ResetSpawn() {
  spawnFrom = "point";
  spawnPointIdx = 0;
  spawnPipeIdx = 0;
}

void StateManager::GetSpawn() {
  const std::string s = ScenePrefix();
  spawnFrom = Prefs::GetString(s + "SpawnFrom", spawnFrom);
  spawnPointIdx = Prefs::GetInt(s + "SpawnPointIdx", spawnPointIdx);
  spawnPipeIdx = Prefs::GetInt(s + "SpawnPipeIdx", spawnPipeIdx);
}

void StateManager::SaveSpawn() {
  const std::string s = ScenePrefix();
  Prefs::SetString(s + "SpawnFrom", spawnFrom);
  Prefs::SetInt(s + "SpawnPointIdx", spawnPointIdx);
  Prefs::SetInt(s + "SpawnPipeIdx", spawnPipeIdx);
}

void StateManager::ResetLive() { lives = 3; }

void StateManager::LoadOrCreateLive() {
  // Without the reset, a world with no record would inherit the lives of the world played before
  // it.
  ResetLive();
  GetLive();
  SaveLive();
}

void StateManager::LoadOrCreateSpawn() {
  ResetSpawn();
  GetSpawn();
  SaveSpawn();
}

void StateManager::EnterWorld(const std::string& worldScene, const std::string& startScene) {
  announceSection = true;  // the section the player comes into is named on screen
  // Set before GetScene, which builds its keys from mainScene and checks the stored scenes against
  // it.
  mainScene = worldScene;
  spawnScene = mainScene;
  loadScene = mainScene;
  GetScene();
  engine::SceneManager* scenes = engine::SceneManager::Current();
  engine::SceneSource* source = scenes ? scenes->source() : nullptr;
  // Skipped when startScene is given, since it replaces the saved scene below, and when there is
  // no source to ask.
  if (startScene.empty() && source && !source->HasScene(loadScene)) {
    // A damaged or outdated store would otherwise keep this world unplayable.
    engine::Log::Warningf("StateManager: saved resume scene '{}' of '{}' is not a scene of the game; starting the "
                          "world from its first scene",
                          loadScene, mainScene);
    ResetScene();
  }
  // After GetScene, so the stored scenes do not overwrite it; SaveScene then makes it the world's
  // resume scene.
  if (!startScene.empty()) spawnScene = loadScene = startScene;
  SaveScene();
  LoadOrCreateLive();
  // Needs the final loadScene, which names the spawn keys.
  LoadOrCreateSpawn();
}

void StateManager::GetLive() { lives = Prefs::GetInt(WorldPrefix() + "Lives", lives); }

void StateManager::SaveLive() { Prefs::SetInt(WorldPrefix() + "Lives", lives); }

}  // namespace game
