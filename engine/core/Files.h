#pragma once
// Reading whole files.
#include <string>

namespace engine {

/// Reads the regular file at `path` into `contents` (bytes as they are);
/// false when it does not exist, is not a regular file or cannot be read.
bool ReadTextFile(const std::string& path, std::string& contents);

}  // namespace engine
