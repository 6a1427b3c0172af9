/*
 * Turns JSON text or files into nlohmann documents and back, reporting read failures as one line
 * of text. Reading goes from the file's text through a bracket scan for depth to the library's
 * parser, and standard exceptions thrown by the parse end here as an error string. Both document
 * types share the same templates, so they fail alike. The UTF-8 helpers share one decoder, which
 * gives the length of a sequence or 0.
 */
#include "engine/core/JsonFile.h"

#include "engine/core/Files.h"

namespace engine {
namespace {

struct Where {
  int line = 1, column = 1;
};

Where PositionOf(std::string_view text, size_t offset) {
  Where w;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++w.line;
      w.column = 1;
    } else {
      ++w.column;
    }
  }
  return w;
}

std::string At(const std::string& file, std::string_view text, size_t offset) {
  Where w = PositionOf(text, offset);
  return file + ":" + std::to_string(w.line) + ":" + std::to_string(w.column);
}

// Offset of the bracket that opens level kMaxJsonDepth + 1, or npos. Brackets
// inside strings do not count; the parser judges everything else.
size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // 64 open brackets pass; the 65th returns its own offset.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

template <class Json>
bool Parse(std::string_view text, const std::string& file, Json& out, std::string& error) {
  if (size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
    error = At(file, text, deep) + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    out = Json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    // Drops the library's prefix, up to the first colon and space, since At supplies the position.
    auto colon = what.find(": ");
    if (colon != std::string::npos) what = what.substr(colon + 2);
    // e.byte counts from 1, so byte 1 becomes offset 0; 0 stays 0.
    error = At(file, text, e.byte > 0 ? e.byte - 1 : 0) + ": malformed JSON: " + what;
  } catch (const std::exception& e) {  // e.g. a number too large to hold
    error = file + ": malformed JSON: " + e.what();
  }
  return false;
}

template <class Json>
bool ReadFile(const std::string& path, Json& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text, error)) {
    error = path + ": " + error;
    return false;
  }
  return Parse(text, path, out, error);
}

// Length of the valid UTF-8 sequence at text[i], or 0 (overlong forms,
// surrogates and code points above U+10FFFF are invalid).
size_t SequenceAt(std::string_view text, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  // Bounds for the second byte only. E0 and F0 raise the lower one to reject overlong forms, ED
  // lowers the upper one to reject surrogates, and F4 lowers it to stop at U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c == 0xED) n = 3, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else if (c == 0xF4) n = 4, hi = 0x8F;
  else return 0;
  if (i + n > text.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

}  // namespace

bool ParseJson(std::string_view text, const std::string& file, nlohmann::json& out, std::string& error) {
  return Parse(text, file, out, error);
}
bool ParseJson(std::string_view text, const std::string& file, nlohmann::ordered_json& out, std::string& error) {
  return Parse(text, file, out, error);
}
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
  return ReadFile(path, out, error);
}
bool ReadJsonFile(const std::string& path, nlohmann::ordered_json& out, std::string& error) {
  return ReadFile(path, out, error);
}

std::string DumpJson(const nlohmann::json& j, int indent) {
  // Without the replace handler, dump throws on invalid UTF-8; false keeps non-ASCII text
  // unescaped.
  return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string DumpJson(const nlohmann::ordered_json& j, int indent) {
  return j.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

size_t FindInvalidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      // Skips one byte, so a cut-off E2 82 at the end yields two replacement characters.
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace engine
