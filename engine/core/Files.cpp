/*
 * Reads and writes whole files as raw bytes, handing each failure back as a short reason in the
 * caller's error string.
 */
#include "engine/core/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

bool ReadTextFile(const std::string& path, std::string& contents) {
  std::string error;
  return ReadTextFile(path, contents, error);
}

bool ReadTextFile(const std::string& path, std::string& contents, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    error = "does not exist";
    return false;
  }
  if (fs::is_directory(st)) {
    error = "is a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    error = "is not a regular file";
    return false;
  }
  // Cleared so that a stale code from an earlier call is not reported as the reason the open
  // failed.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + (errno ? std::strerror(errno) : "open failed");
    return false;
  }
  std::ostringstream ss;
  // An empty file sets failbit on ss, not on in, so it still reads as success with empty contents.
  ss << in.rdbuf();
  if (in.bad()) {
    error = "cannot be read: read error";
    return false;
  }
  contents = ss.str();
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& contents, std::string& error) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno ? errno : EIO);
    return false;
  }
  bool ok = contents.empty() || std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  if (ok && std::fflush(f) != 0) ok = false;
  // Saved before fclose, which runs even after a failed write and may overwrite errno; the first
  // failure is the one reported.
  int err = ok ? 0 : errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) error = std::strerror(err ? err : EIO);
  return ok;
}

}  // namespace engine
