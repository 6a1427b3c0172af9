#pragma once
// Reading and writing whole files.
#include <string>

namespace engine {

/// Reads the regular file at `path` into `contents` (bytes as they are);
/// false when it does not exist, is not a regular file or cannot be read.
bool ReadTextFile(const std::string& path, std::string& contents);
/// The same, with `error` saying why it failed ("does not exist", "is a
/// folder, not a file", "cannot be read: Permission denied").
bool ReadTextFile(const std::string& path, std::string& contents, std::string& error);

/// Writes `contents` to `path` (replacing it), checking every write and the
/// close, so a full disk or /dev/full is an error, never a cut-off file that
/// looks written; `error` says why ("No space left on device").
bool WriteWholeFile(const std::string& path, const std::string& contents, std::string& error);

}  // namespace engine
