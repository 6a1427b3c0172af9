#pragma once
// Reading JSON data files the same way everywhere: a missing file, a folder, an
// unreadable file, malformed or too deeply nested JSON each come back as one
// error line naming the file (and the line and column where it can), never as
// an exception. Writing JSON never throws on text that is not valid UTF-8.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

/// Deepest nesting of arrays and objects a data file may use. Real files stay
/// far below it; the limit keeps every recursive walk of a document (copying,
/// writing, merging) well inside the stack.
constexpr int kMaxJsonDepth = 64;

/// Parses `text`; on failure `error` is "FILE:LINE:COLUMN: malformed JSON: ..."
/// or "FILE:LINE:COLUMN: nested deeper than 64 levels".
bool ParseJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error);
bool ParseJson(std::string_view text, const std::string& file, nlohmann::ordered_json& out, std::string& error);

/// Reads and parses the file at `path`.
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);
bool ReadJsonFile(const std::string& path, nlohmann::ordered_json& out, std::string& error);

/// `j` as JSON text; bytes of strings that are not valid UTF-8 become U+FFFD.
std::string DumpJson(const nlohmann::json& j, int indent = -1);
std::string DumpJson(const nlohmann::ordered_json& j, int indent = -1);

/// `text` with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
/// Offset of the first byte that does not start valid UTF-8, or npos.
size_t FindInvalidUtf8(std::string_view text);

}  // namespace engine
