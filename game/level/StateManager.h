#pragma once
// StateManager: the player's progress while the app runs, mirrored into the
// preference store so it survives a restart. One instance lives for the whole
// run (it survives scene loads); a copy met again destroys itself.
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class StateManager : public engine::Behaviour {
 public:
  /// The single live instance; absent until the first one loads.
  static inline engine::Ref<StateManager> Instance;

  int lives = 3;              // lives left in the current world (no lower bound)
  int livesCurrent = 3;       // lives shown for the scene being played
  std::string mainScene;      // first scene of the current world; base of the world keys
  std::string spawnScene;     // scene of the current world the player respawns in
  std::string loadScene;      // scene the next load opens; base of the spawn keys
  std::string currentScene;   // scene being played (display only)
  std::string spawnFrom = "point";
  int spawnPointIdx = 0;      // child index under "Spawn Points" in loadScene
  int spawnPipeIdx = 0;
  /// The next level start shows its section's name card (SectionNameCard):
  /// set when the player enters a world from the menu or goes on through a
  /// goal; a restart and a warp clear it, and so does the start that uses it.
  bool announceSection = false;

  StateManager() = default;

  template <class V>
  void Fields(V& v) {
    v("lives", lives);
    v("livesCurrent", livesCurrent);
    v("mainScene", mainScene);
    v("spawnScene", spawnScene);
    v("loadScene", loadScene);
    v("currentScene", currentScene);
    v("spawnFrom", spawnFrom);
    v("spawnPointIdx", spawnPointIdx);
    v("spawnPipeIdx", spawnPipeIdx);
  }

  void Awake() override;

  void ConfigNewGame();
  void ConfigNewWorld();
  void RemoveOneLive();
  void WorldReachedSave();
  void HighestLivesSave();
  void ResetScene();
  void GetScene();
  void SaveScene();
  void ResetSpawn();
  void GetSpawn();
  void SaveSpawn();
  void ResetLive();
  void GetLive();
  void SaveLive();

  // The load-or-create recipe: defaults first, then the stored values, then
  // saved back, so the store always holds the record afterwards.
  /// ResetLive(); GetLive(); SaveLive().
  void LoadOrCreateLive();
  /// ResetSpawn(); GetSpawn(); SaveSpawn().
  void LoadOrCreateSpawn();

  /// Enters the world whose first scene is `worldScene`, as the menu's play
  /// button does: its scene record is loaded or created (the world resumes in
  /// its saved scene; a saved scene the game does not have falls back to the
  /// first one, with a warning), then its lives and the spawn record of the
  /// scene to load. With `startScene` (a start straight in a scene) the world
  /// resumes and respawns there instead. Loads no scene: the caller loads
  /// `loadScene`. The level start names the section (announceSection).
  void EnterWorld(const std::string& worldScene, const std::string& startScene = "");

  /// World prefix: mainScene without blanks ("World 01" -> "World01").
  std::string WorldPrefix() const;
  /// Scene prefix: loadScene without blanks.
  std::string ScenePrefix() const;
  /// The two-digit world number at positions 6-7 of a world scene name
  /// ("World 01" -> 1); nothing when the name does not carry one.
  static std::optional<int> ParseWorldNumber(const std::string& sceneName);
  /// ParseWorldNumber, but 0 (with a warning naming the scene) when the name
  /// does not carry one.
  static int WorldNumber(const std::string& sceneName);
  /// `s` with every blank character " " removed (other white space is kept).
  static std::string RemoveBlanks(const std::string& s);
};

}  // namespace game
