/*
 * Provides disk access for the loaders and the path and text position helpers behind their
 * messages. The path functions work on the text alone, without looking at the disk, and treat '/'
 * as the separator. MalformedJsonMessage combines PositionAt and JsonErrorText into one line.
 */
#include "engine/data/DataFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Files.h"

namespace engine {

DataFiles DataFiles::Disk() {
  DataFiles f;
  f.read = [](const std::string& path, std::string& contents) { return ReadTextFile(path, contents); };
  f.exists = [](const std::string& path) {
    // With an error_code a failed lookup gives false instead of throwing; a folder gives false as
    // well.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  return f;
}

bool IsContainedRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  if (path.size() >= 2 && path[1] == ':') return false;  // drive letter
  if (path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused even though it would
    // end up inside the folder.
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string JoinPath(std::string_view dir, std::string_view relative) {
  std::string joined;
  if (dir.empty() || (!relative.empty() && relative.front() == '/')) joined = std::string(relative);
  else joined = std::string(dir) + "/" + std::string(relative);
  // Fold "." and "name/.." lexically so messages show tidy paths.
  bool absolute = !joined.empty() && joined.front() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string part = joined.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." removes the part before it, unless that is itself a kept "..": "a/../../b" becomes
    // "../b". For an absolute path a ".." at the root is dropped below, so "/../a" becomes "/a".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    if (part == ".." && absolute) continue;
    parts.push_back(std::move(part));
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += "/";
    out += parts[i];
  }
  // A path that folds away entirely, such as "a/..", becomes "." so the result is not empty.
  return out.empty() ? "." : out;
}

std::string ParentDir(std::string_view path) {
  auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string FileStem(std::string_view path) {
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  // A dot at the front is part of the name: ".hidden" stays whole, and "a.tar.gz" gives "a.tar".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

TextPosition PositionAt(std::string_view text, size_t offset) {
  TextPosition p;
  if (offset > text.size()) offset = text.size();
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string JsonErrorText(std::string_view what) {
  // Only the first ": " is cut at, so later colons stay in the message; text without one is
  // returned whole.
  auto colon = what.find(": ");
  return std::string(colon == std::string_view::npos ? what : what.substr(colon + 2));
}

std::string MalformedJsonMessage(std::string_view file, std::string_view text, size_t byte, std::string_view what) {
  // The parser's count from 1 becomes an offset from 0; a count of 0 is kept at 0 because
  // subtracting would wrap around.
  TextPosition p = PositionAt(text, byte > 0 ? byte - 1 : 0);
  return std::string(file) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) +
         ": malformed JSON: " + JsonErrorText(what);
}

}  // namespace engine
