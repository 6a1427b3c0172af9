/*
 * Turns a table of key, pad and axis bindings into JSON text and back, and replaces a key map file
 * on disk as a whole. Reading runs from Read through Parse to InputBindings::Apply, which fills
 * the entries and the list of problems. Writing runs the other way through Text, and Write then
 * checks its own output with Read and Same before the new file takes the old one's place.
 */
#include "engine/input/InputMapFile.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"

namespace engine {
namespace {

using json = nlohmann::json;

std::string PadButtonName(SDL_GameControllerButton b) {
  const char* n = SDL_GameControllerGetStringForButton(b);
  return n ? n : "?";
}

json KeyList(const std::vector<SDL_Keycode>& keys) {
  json out = json::array();
  for (SDL_Keycode k : keys) out.push_back(SDL_GetKeyName(k));
  return out;
}

json PadList(const std::vector<SDL_GameControllerButton>& buttons) {
  json out = json::array();
  for (auto b : buttons) out.push_back(PadButtonName(b));
  return out;
}

json ButtonJson(const ButtonBinding& b) {
  json j = json::object();
  // A button with neither keys nor pad buttons still gets an empty "keys" list, so its entry is
  // never an empty object; one with pad buttons alone gets only "pad".
  if (!b.keys.empty() || b.pad.empty()) j["keys"] = KeyList(b.keys);
  if (!b.pad.empty()) j["pad"] = PadList(b.pad);
  return j;
}

json AxisJson(const AxisBinding& a) {
  json j = json::object();
  if (!a.negative.empty() || !a.positive.empty()) {
    j["negative"] = KeyList(a.negative);
    j["positive"] = KeyList(a.positive);
  }
  if (a.padAxis != SDL_CONTROLLER_AXIS_INVALID) {
    const char* n = SDL_GameControllerGetStringForAxis(a.padAxis);
    if (n) j["padAxis"] = n;
  }
  if (!a.padNegative.empty() || !a.padPositive.empty()) {
    j["padNegative"] = PadList(a.padNegative);
    j["padPositive"] = PadList(a.padPositive);
  }
  j["deadZone"] = a.deadZone;
  if (a.invert) j["invert"] = true;
  return j;
}

// Writes `text` to `path` and makes it durable; false with the reason.
bool WriteDurably(const std::string& path, const std::string& text, std::string& why) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
  if (!ok) why = std::strerror(errno);
  // fflush only hands the bytes to the system; fsync waits for the disk, so the later rename does
  // not put a file in place whose data is still in memory.
  if (ok && fsync(fileno(f)) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  // The file is closed even after a failure, but an earlier reason is not overwritten.
  if (std::fclose(f) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

InputMapFile::Contents InputMapFile::Parse(const std::string& text, const std::string& name) {
  Contents c;
  c.exists = true;
  c.usable = c.entries.Apply(text, name, c.problems);
  return c;
}

InputMapFile::Contents InputMapFile::Read(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as existing and goes on to
  // ReadTextFile instead of passing for no file.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return Contents{};
  std::string text, error;
  if (!ReadTextFile(path, text, error)) {
    Contents c;
    c.exists = true;
    c.problems.push_back(path + ": " + error);
    return c;
  }
  return Parse(text, path);
}

std::string InputMapFile::Text(const InputBindings& entries) {
  json doc = json::object();
  doc["axes"] = json::object();
  doc["buttons"] = json::object();
  for (auto& [name, axis] : entries.axes) doc["axes"][name] = AxisJson(axis);
  for (auto& [name, button] : entries.buttons) doc["buttons"][name] = ButtonJson(button);
  return DumpJson(doc, 2) + "\n";
}

// Comparing texts makes list order count: keys "Z, K" and "K, Z" differ. The order of entries does
// not matter, as the JSON object sorts its names.
bool InputMapFile::Same(const InputBindings& a, const InputBindings& b) { return Text(a) == Text(b); }

bool InputMapFile::Write(const std::string& path, const InputBindings& entries, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const std::string temp = path + ".new";
  const std::string text = Text(entries);
  std::string why;
  if (!WriteDurably(temp, text, why)) {
    error = fmt::format("{}: cannot write the key map: {}", temp, why);
    fs::remove(temp, ec);
    return false;
  }
  // Only a file that reads back as written replaces the old one.
  Contents back = Read(temp);
  if (!back.clean() || !Same(back.entries, entries)) {
    error = fmt::format("{}: the key map written does not read back as written{}", temp,
                        back.problems.empty() ? std::string() : " (" + back.problems.front() + ")");
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    // The message is built before remove reuses ec.
    error = fmt::format("{}: cannot replace the key map: {}", path, ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
