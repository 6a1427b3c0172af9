#pragma once
// SceneInfo: what the loaded map says about itself beyond its entities (its
// size, the background colour and the aspect the camera letter-boxes to).
#include <map>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct SceneInfo {
  /// Scene name (the manifest's name for it).
  std::string name;
  /// The map file, as named in messages.
  std::string file;
  /// Map size in tiles (= world units); the world origin is the bottom-left corner.
  int width = 0;
  int height = 0;
  bool hasBackgroundColor = false;
  Color backgroundColor = Color::Black();
  /// Width / height the view is letter-boxed to; 0 = no constraint.
  float targetAspect = 0;
  /// The map's other custom properties, as text.
  std::map<std::string, std::string> properties;

  /// The info of the scene built last (empty before any map was built).
  static const SceneInfo& Current();
  static void SetCurrent(SceneInfo info);
};

}  // namespace engine
