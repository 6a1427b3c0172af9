/*
 * Builds data paths from one process-wide folder, which SetDataDir can replace; paths returned
 * earlier keep the old folder.
 */
#include "engine/core/Assets.h"

namespace engine {
namespace {
// Initialised on first use, so no start-up order matters.
std::string& Dir() {
  static std::string dir = Assets::SourceDataDir();
  return dir;
}
}  // namespace

std::string Assets::SourceDataDir() {
#ifdef UNDERFOOT_SOURCE_DIR
  return std::string(UNDERFOOT_SOURCE_DIR) + "/data";
#else
  return "data";
#endif
}

const std::string& Assets::DataDir() { return Dir(); }
void Assets::SetDataDir(std::string dir) { Dir() = std::move(dir); }
std::string Assets::Path(const std::string& relative) { return Dir() + "/" + relative; }

}  // namespace engine
