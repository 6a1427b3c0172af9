#pragma once
// The application: sets up the runtime's services and systems, loads the data,
// starts a scene and runs the window or the headless driver. The game plugs in
// through the callbacks of AppOptions; the runtime knows nothing else of it.
#include <nlohmann/json.hpp>

#include "engine/app/LookAway.h"
#include "engine/data/CheckData.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Entity;
class PreferenceStore;
class Runtime;

/// One headless replay that a designer tool asks for (AppOptions::tool): a
/// fresh runtime, the scene entered as --scene / --scene-file would, an input
/// script replayed frame by frame, adverts off, a fresh in-memory preference
/// store.
struct ReplayRequest {
  std::string scene;      ///< a scene of the manifest, or
  std::string sceneFile;  ///< a map file outside it
  std::string inputScript;  ///< a script file; empty: no input at all
  long long frames = 600;
  /// Fills the preference store the replay starts from (saved progress).
  std::function<void(PreferenceStore&)> seedPrefs;
  /// After every frame; false stops the replay there.
  std::function<bool(Runtime&, long long frame)> afterFrame;
};
/// Runs one replay; false with `error` when it cannot start (a bad script, a
/// scene that does not load).
using Replayer = std::function<bool(const ReplayRequest&, std::string& error)>;

struct AppOptions {
  bool headless = false;
  long long frames = 0;  // 0: headless 600, window until closed
  double fps = 60.0;
  std::string scene;
  std::string sceneFile;
  std::string dataDir;  // empty: FindDataDir
  std::string prefsPath;
  std::string inputScript;
  std::string tracePath;
  std::vector<std::string> watch;  // entity paths added to every trace step
  std::string screenshotPath;
  /// Headless only: the screen size (--size WxH) the user interface is laid
  /// out on and the screenshot drawn at; 0 for the default 1280 × 720.
  int width = 0, height = 0;
  std::string dumpScenePath;
  /// At the end of the run, save the whole map (every tile layer and sprite
  /// where it stands, no user interface) as one PNG.
  std::string mapPicturePath;
  bool checkData = false;
  bool prefsDump = false;
  /// Window only: write the session's input as an input script (fixed frame
  /// time of 1/fps, adverts off).
  std::string recordPath;
  /// Switch every advert off for this run (as "ads.enabled" = false).
  bool noAdverts = false;
  /// Reload the running scene whenever a file it was read from is saved
  /// (SceneReloader); headless too, for tests ("<frame> wait reload").
  bool reload = false;

  std::string defaultScene;
  /// The window's icon, a PNG in the data folder ("" for none).
  std::string windowIcon;
  std::function<void()> registerGame;
  /// Enters the start scene (the game's own start-up rules); false when it cannot.
  std::function<bool(Runtime&, const std::string&)> enterScene;
  std::function<void(Runtime&, nlohmann::json&)> traceExtras;
  /// The player looked away (focus lost, minimised, sent to the background),
  /// from the window's events or an input script's "event" line.
  std::function<void(Runtime&, LookAway)> onLookAway;
  /// The entity whose place a reload keeps (the player), or nullptr.
  std::function<Entity*(Runtime&)> reloadKeeper;
  /// Why a reload must wait now (a goal handing the player over), or empty.
  std::function<std::string(Runtime&)> reloadWait;
  /// The game's rules for a level, run by --check-data on every scene it checks.
  CheckOptions::SceneRule checkScene;
  /// A designer tool run instead of the game (the level report): it gets the
  /// data folder and a way to replay scripts headless, and returns the exit code.
  std::function<int(const std::string& dataDir, const Replayer& replay)> tool;
  /// Headless only: called after every frame; false ends the run there.
  std::function<bool(Runtime&, long long frame)> afterFrame;
};

/// The data folder a run uses: `given` (--data) when set; else a `data/`
/// folder beside the executable; else the data folder of an installed copy
/// (share/underfoot/data beside the executable's bin/); else the `data/` folder of the source tree
/// the program was built from. Always an absolute path. `how` tells which rule
/// chose it, for messages.
std::string FindDataDir(const std::string& given, std::string& how);

/// Runs the app; returns the process exit code.
int RunApp(const AppOptions& options);

struct InputCommand;
class Scene;
/// Applies one input-script command as the drivers do: to the input sources,
/// a device event to a waiting capture first, a click to the UI (or to an
/// advert card that shows), a look-away to `lookAway`.
void ApplyInputCommand(const InputCommand& command, Scene& scene, const std::function<void(LookAway)>& lookAway);

}  // namespace engine
