#pragma once
// GameData: the one entry point that loads a data folder into a running game.
//
//   auto data = engine::GameData::Setup(runtime, dataDir);   // after component registration
//   data->scenes().AddSceneFile(path, error);                 // --scene-file, optional
//   runtime.scenes().LoadNow("Main Menu");
//
// Setup points Assets at the folder, loads every template and the scene
// manifest, and plugs them into the runtime: the scene's template provider
// (InstantiateTemplate, Prefab fields) and the scene manager's source
// (LoadScene). Problems are logged as errors and kept in problems(); whatever
// is fine stays usable. Keep the object alive as long as the runtime runs; its
// destructor unplugs both.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/SceneManifest.h"
#include "engine/data/TemplateLibrary.h"

namespace engine {

class Runtime;

class GameData {
 public:
  static std::unique_ptr<GameData> Setup(Runtime& runtime, const std::string& dataDir);
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  TemplateLibrary& templates() { return templates_; }
  SceneManifest& scenes() { return manifest_; }
  const std::vector<std::string>& problems() const { return problems_; }

  /// The folder the templates are read from.
  const std::string& templatesDir() const { return templatesDir_; }
  /// Reads every template again into a new library (problems in its own
  /// problems()); the running library is left as it is.
  std::unique_ptr<TemplateLibrary> ReadTemplatesAgain() const;
  /// Makes `fresh` the running library. The old prototypes stay alive until
  /// the next replacement, so nothing that still points at one (an entity that
  /// survives scene loads) is left dangling while the new scene loads.
  void ReplaceTemplates(std::unique_ptr<TemplateLibrary> fresh);

 private:
  explicit GameData(Runtime& runtime);
  Runtime& runtime_;
  TemplateLibrary templates_;
  SceneManifest manifest_;
  std::vector<std::string> problems_;
  std::string templatesDir_;
  std::unique_ptr<TemplateLibrary> retired_;
};

}  // namespace engine
