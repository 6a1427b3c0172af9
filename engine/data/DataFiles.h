#pragma once
// Small file and path helpers shared by the data loaders.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// How the loaders reach files. The default reads the real file system; the
/// fuzz targets and tests can serve files from memory instead.
struct DataFiles {
  /// Reads a whole file; false when it cannot be read.
  std::function<bool(const std::string& path, std::string& contents)> read;
  /// True when a regular file exists at the path.
  std::function<bool(const std::string& path)> exists;
  /// Optional: decodes an image a map uses; false with `error` when it cannot
  /// be used (--check-data sets it; a run decodes images when it draws them).
  std::function<bool(const std::string& path, std::string& error)> checkImage;

  static DataFiles Disk();
};

/// True for a plain relative path that stays inside the folder it is joined
/// to: not empty, not absolute, no drive letter, no backslash and no ".." part.
bool IsContainedRelativePath(std::string_view path);

/// `dir` + "/" + `relative` (just `relative` when it is absolute or dir is empty),
/// with "a/./b" and "a/x/../b" folded.
std::string JoinPath(std::string_view dir, std::string_view relative);
/// The folder part of a path ("" for a bare file name).
std::string ParentDir(std::string_view path);
/// File name without folder and extension.
std::string FileStem(std::string_view path);

/// 1-based line and column of a byte offset in a text.
struct TextPosition {
  int line = 1;
  int column = 1;
};
TextPosition PositionAt(std::string_view text, size_t offset);

/// The JSON parser's message without its prefix ("[json.exception.parse_error.101]
/// parse error at line 3, column 5: syntax error ..." → "syntax error ...").
std::string JsonErrorText(std::string_view what);
/// "file:line:column: malformed JSON: ..." for a parse error the parser reports
/// at `byte` (it counts from 1) of `text`.
std::string MalformedJsonMessage(std::string_view file, std::string_view text, size_t byte, std::string_view what);

}  // namespace engine
