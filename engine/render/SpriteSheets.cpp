/*
 * Loads sprite sheets from their JSON frame tables on demand and hands out pointers to frames by
 * "sheet/frame" key. Find tries the cache of known keys, then splits the key and asks Get for the
 * sheet, which reads it on the first request and keeps the outcome, good or bad. The pointers lead
 * into sheets the store owns, so they hold until Clear, which empties the store and raises the
 * generation that cached pointers are compared with.
 */
#include "engine/render/SpriteSheets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"

namespace engine {
namespace {

// The outcome of one load: a sheet, or a null sheet with the message that later callers get again.
struct Slot {
  std::unique_ptr<SpriteSheet> sheet;
  std::string error;
};

// The is_transparent mark, together with std::equal_to<>, lets the map be searched with a
// string_view without building a std::string.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
};

struct Store {
  std::unordered_map<std::string, Slot> sheets;
  // Every "sheet/frame" key found so far: sprites look their frame up again
  // whenever an animator gives them another key, many times a second.
  std::unordered_map<std::string, const SpriteFrame*, KeyHash, std::equal_to<>> found;
};

Store& S() {
  static Store s;
  return s;
}

// Sheet names come from data; they must never step out of the sprites folder.
bool SafeName(std::string_view n) {
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ')) return false;
  // The character check above lets dots through, so a name such as "a..b" is refused here.
  return n.find("..") == std::string_view::npos;
}

// A missing key and a value of another type both give def.
float Number(const nlohmann::json& j, const char* key, float def) {
  auto it = j.find(key);
  return (it != j.end() && it->is_number()) ? it->get<float>() : def;
}

// A frame coordinate: a whole number of pixels inside any image the renderer can load.
bool Pixels(const nlohmann::json& f, const char* key, int& out) {
  auto it = f.find(key);
  if (it == f.end()) {
    // An absent key counts as 0, which is valid for x and y; for w and h Parse then refuses the
    // frame.
    out = 0;
    return true;
  }
  if (!it->is_number()) return false;
  double v = it->get<double>();
  // The range is tested first because casting a double outside int's range is undefined. 12.0
  // passes; 12.5 is cut to 12, differs from itself and is refused.
  if (!(v >= 0 && v <= 65536) || v != static_cast<double>(static_cast<int>(v))) return false;
  out = static_cast<int>(v);
  return true;
}

std::unique_ptr<SpriteSheet> ReadSheet(const std::string& name, std::string& error) {
  const std::string jsonPath = Assets::Path("sprites/" + name + ".json");
  std::string text;
  std::string why;
  if (!ReadTextFile(jsonPath, text, why)) {
    error = "no sprite sheet '" + name + "' (" + jsonPath + " " + why + ")";
    return nullptr;
  }
  auto sheet = SpriteSheets::Parse(name, text, jsonPath, error);
  // Parse does not look at the image, so a missing one is caught here and fails the load.
  if (sheet && !std::filesystem::exists(sheet->imagePath)) {
    error = sheet->jsonPath + ": image " + sheet->imagePath + " not found";
    return nullptr;
  }
  return sheet;
}

}  // namespace

// The first bad entry rejects the whole sheet, so the caller gets a complete table or nullptr with
// error set. The result belongs to the caller and is not entered in the store.
std::unique_ptr<SpriteSheet> SpriteSheets::Parse(const std::string& name, std::string_view text,
                                                 const std::string& jsonPath, std::string& error) {
  auto sheet = std::make_unique<SpriteSheet>();
  sheet->name = name;
  sheet->jsonPath = jsonPath;
  nlohmann::json j;
  if (!ParseJson(text, sheet->jsonPath, j, error)) return nullptr;
  if (!j.is_object()) {
    error = sheet->jsonPath + ": expected a JSON object";
    return nullptr;
  }
  std::string image = name + ".png";
  if (auto it = j.find("image"); it != j.end()) {
    if (!it->is_string() || !SafeName(it->get<std::string>())) {
      error = sheet->jsonPath + ": \"image\" must be a file name in the sprites folder";
      return nullptr;
    }
    image = it->get<std::string>();
  }
  sheet->imagePath = Assets::Path("sprites/" + image);
  sheet->pixelsPerUnit = Number(j, "pixelsPerUnit", 16);
  if (sheet->pixelsPerUnit <= 0) {
    error = sheet->jsonPath + ": \"pixelsPerUnit\" must be positive";
    return nullptr;
  }
  auto frames = j.find("frames");
  if (frames == j.end() || !frames->is_object()) {
    error = sheet->jsonPath + ": missing \"frames\" object";
    return nullptr;
  }
  for (auto& [fname, f] : frames->items()) {
    if (!f.is_object()) {
      error = sheet->jsonPath + ": frame '" + fname + "' is not an object";
      return nullptr;
    }
    SpriteFrame fr;
    fr.name = fname;
    if (!Pixels(f, "x", fr.x) || !Pixels(f, "y", fr.y) || !Pixels(f, "w", fr.w) || !Pixels(f, "h", fr.h) ||
        fr.w <= 0 || fr.h <= 0) {
      error = sheet->jsonPath + ": frame '" + fname + "' needs x, y >= 0 and w, h > 0 (whole pixels up to 65536)";
      return nullptr;
    }
    if (auto p = f.find("pivot"); p != f.end()) {
      if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
        error = sheet->jsonPath + ": frame '" + fname + "': \"pivot\" must be [x, y]";
        return nullptr;
      }
      fr.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    }
    sheet->frames.emplace(fname, std::move(fr));
  }
  // The back pointers stay valid when the unique_ptr is moved into a slot, since the sheet itself
  // stays where it is on the heap.
  for (auto& [k, fr] : sheet->frames) fr.sheet = sheet.get();
  return sheet;
}


const SpriteFrame* SpriteSheet::Find(std::string_view frame) const {
  auto it = frames.find(frame);
  return it == frames.end() ? nullptr : &it->second;
}

const SpriteSheet* SpriteSheets::Get(std::string_view sheet, std::string* error) {
  Store& s = S();
  std::string name(sheet);
  auto it = s.sheets.find(name);
  if (it == s.sheets.end()) {
    // A failure fills a slot as well, so a missing or broken file is not read again until Clear.
    Slot slot;
    if (!SafeName(name)) slot.error = "no sprite sheet '" + name + "'";
    else slot.sheet = ReadSheet(name, slot.error);
    it = s.sheets.emplace(name, std::move(slot)).first;
  }
  if (!it->second.sheet && error) *error = it->second.error;
  return it->second.sheet.get();
}

const SpriteFrame* SpriteSheets::Find(std::string_view key, std::string* error) {
  Store& s = S();
  if (auto it = s.found.find(key); it != s.found.end()) return it->second;
  auto slash = key.find('/');
  // The first slash splits the key: "a/b/c" asks sheet "a" for frame "b/c". Keys with an empty
  // half, such as "/b" or "a/", are refused.
  if (slash == std::string_view::npos || slash == 0 || slash + 1 == key.size()) {
    if (error) *error = "sprite '" + std::string(key) + "': expected \"sheet/frame\"";
    return nullptr;
  }
  std::string_view sheetName = key.substr(0, slash), frameName = key.substr(slash + 1);
  std::string why;
  const SpriteSheet* sheet = Get(sheetName, &why);
  if (!sheet) {
    if (error) *error = "sprite '" + std::string(key) + "': " + why;
    return nullptr;
  }
  const SpriteFrame* f = sheet->Find(frameName);
  if (!f && error)
    *error = "sprite '" + std::string(key) + "': no frame '" + std::string(frameName) + "' in " + sheet->jsonPath;
  // Only hits are remembered; a missed key goes through the sheet each time and so can fill in
  // error for each caller.
  if (f) s.found.emplace(key, f);
  return f;
}

void SpriteSheets::Clear() {
  // These entries point into the sheets' frames, so they must go along with them.
  S().found.clear();
  S().sheets.clear();
  // SpriteRef and SpriteRenderer compare this number, which makes them drop the frames and bounds
  // they kept.
  ++generation_;
}

}  // namespace engine
