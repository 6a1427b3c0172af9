#pragma once
// Where the game's data lives (scenes, templates, sprites, sounds, ...).
#include <string>

namespace engine {

class Assets {
 public:
  /// The data folder; asset handles resolve their keys relative to it.
  static const std::string& DataDir();
  static void SetDataDir(std::string dir);
  /// The `data/` folder of the source tree this program was built from.
  static std::string SourceDataDir();
  /// DataDir() + "/" + relative.
  static std::string Path(const std::string& relative);
};

}  // namespace engine
