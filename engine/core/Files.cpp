#include "engine/core/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

bool ReadTextFile(const std::string& path, std::string& contents) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  contents = ss.str();
  return !in.bad();
}

}  // namespace engine
