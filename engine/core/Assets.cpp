#include "engine/core/Assets.h"

namespace engine {
namespace {
std::string& Dir() {
#ifdef UNDERFOOT_SOURCE_DIR
  static std::string dir = std::string(UNDERFOOT_SOURCE_DIR) + "/data";
#else
  static std::string dir = "data";
#endif
  return dir;
}
}  // namespace

const std::string& Assets::DataDir() { return Dir(); }
void Assets::SetDataDir(std::string dir) { Dir() = std::move(dir); }
std::string Assets::Path(const std::string& relative) { return Dir() + "/" + relative; }

}  // namespace engine
