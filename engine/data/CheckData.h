#pragma once
// The whole-data check behind `underfoot --check-data`.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

struct CheckOptions {
  using SceneRule = std::function<void(const std::string& sceneName, const std::string& file, const Scene& contents,
                                       std::vector<std::string>& problems)>;

  /// Check this map file (with the templates and the layer table) instead of
  /// every scene of the manifest.
  std::string sceneFile;
  /// The game's own rules for a scene that read correctly: what a level needs
  /// that the loader cannot know of. `file` names the map in messages;
  /// `contents` holds its entities as read.
  SceneRule checkScene;
};

/// Checks the physics layer table, every template of `<dataDir>/templates`,
/// the scene manifest and every scene it lists (tilesets, images, templates,
/// fields, references, assets, required links, the game's scene rules), or
/// only `options.sceneFile`. Component types must be registered first.
/// Returns false with one message a problem when anything is wrong.
bool CheckData(const std::string& dataDir, std::vector<std::string>& problems, const CheckOptions& options = {});

}  // namespace engine
