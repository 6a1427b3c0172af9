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

 private:
  explicit GameData(Runtime& runtime);
  Runtime& runtime_;
  TemplateLibrary templates_;
  SceneManifest manifest_;
  std::vector<std::string> problems_;
};

}  // namespace engine
