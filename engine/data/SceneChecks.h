#pragma once
// SceneChecks: checks a game adds to `--check-data`. Each runs on every scene
// of the manifest once its map has been read and built (in a staging scene
// that never runs), and adds its problems, naming the file and the object.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;
class SceneManifest;

struct SceneCheckContext {
  std::string file;                   // the map file, for messages
  std::string sceneName;
  const Scene* scene = nullptr;       // the map's entities, as built
  SceneManifest* manifest = nullptr;  // every scene the game can load
  std::vector<std::string>* problems = nullptr;
};

class SceneChecks {
 public:
  using Check = std::function<void(SceneCheckContext&)>;
  /// Adds (or, by the same name, replaces) a check.
  static void Set(const std::string& name, Check check);
  static void Run(SceneCheckContext& context);

 private:
  struct Entry {
    std::string name;
    Check check;
  };
  static std::vector<Entry>& Entries();
};

}  // namespace engine
