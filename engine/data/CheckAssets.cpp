/*
 * Runs four groups of checks over a data folder and adds what it finds to one shared list of
 * problems. A file that fails is noted and the walk goes on, so one run can report many faults.
 * Sprites and animations share the SpriteSheets cache: CheckAssets empties it first, CheckSprites
 * then asks it for each sheet by file stem, and CheckAnimations looks its frame names up in the
 * same sheets. CheckImage supplies the image size against which the frames are measured.
 */
#include "engine/data/CheckAssets.h"

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Files.h"
#include "engine/core/JsonFile.h"
#include "engine/data/DataFiles.h"
#include "engine/input/InputBindings.h"
#include "engine/render/ImageCache.h"
#include "engine/services/Configuration.h"
#include "engine/render/SpriteSheets.h"

namespace engine {
namespace {

// Files of a folder with one of the extensions, sorted.
std::vector<std::filesystem::path> FilesIn(const std::string& dir, std::initializer_list<const char*> extensions) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  // The error_code forms do not throw: a missing or unreadable folder ends the loop and gives an
  // empty list, so it is not a problem in itself. The walk does not enter subfolders.
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // The extension includes its dot and is compared exactly, so ".WAV" does not match ".wav".
    std::string ext = it->path().extension().string();
    if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) out.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the order of the messages the same from run to
  // run.
  std::sort(out.begin(), out.end());
  return out;
}

void CheckJsonFiles(const std::string& dataDir, std::vector<std::string>& problems) {
  nlohmann::json j;
  std::string error;
  const std::string config = JoinPath(dataDir, "config.json");
  if (!ReadJsonFile(config, j, error)) problems.push_back(error);
  else if (!j.is_object()) problems.push_back(config + ": the file must hold a JSON object");
  else if (std::string text, why; ReadTextFile(config, text, why) && Configuration::Parse(text, config, j, why))
    for (std::string& p : Configuration::CheckSeconds(j, config)) problems.push_back(std::move(p));

  const std::string input = JoinPath(dataDir, "input.json");
  std::string text;
  if (!ReadTextFile(input, text, error)) {
    problems.push_back(input + ": " + error);
  } else {
    // The file is applied to a full set of default bindings, as a check of the map needs a
    // starting set; Apply adds its own messages straight to the list.
    InputBindings bindings = InputBindings::Defaults();
    bindings.Apply(text, input, problems);
  }

  // An empty array passes, since any_of finds no offending element in it.
  const std::string sorting = JoinPath(dataDir, "sorting_layers.json");
  if (!ReadJsonFile(sorting, j, error)) problems.push_back(error);
  else if (!j.is_array() || std::any_of(j.begin(), j.end(), [](auto& v) { return !v.is_string(); }))
    problems.push_back(sorting + ": expected a JSON array of sorting layer names");
}

void CheckSprites(const std::string& dataDir, std::vector<std::string>& problems) {
  for (auto& file : FilesIn(JoinPath(dataDir, "sprites"), {".json"})) {
    const std::string name = file.stem().string();
    if (name == "font") continue;  // the text font has its own format and a built-in fallback
    std::string error;
    const SpriteSheet* sheet = SpriteSheets::Get(name, &error);
    if (!sheet) {
      problems.push_back(error);
      continue;
    }
    // The size is filled in only when CheckImage succeeds, so a sheet with an unusable image is
    // skipped before its frames are compared with 0 x 0.
    int w = 0, h = 0;
    if (!CheckImage(sheet->imagePath, error, &w, &h)) {
      problems.push_back(sheet->jsonPath + ": image " + sheet->imagePath + " cannot be used: " + error);
      continue;
    }
    // Every frame inside the image.
    for (auto& [frameName, f] : sheet->frames)
      if (static_cast<long long>(f.x) + f.w > w || static_cast<long long>(f.y) + f.h > h)
        problems.push_back(sheet->jsonPath + ": frame '" + frameName + "' lies outside the " + std::to_string(w) +
                           "x" + std::to_string(h) + " image");
  }
}

// Reports each frame that a state names and no sheet provides, so one controller can add several
// lines.
void CheckAnimations(const std::string& dataDir, std::vector<std::string>& problems) {
  for (auto& file : FilesIn(JoinPath(dataDir, "animations"), {".json"})) {
    // Built again from dataDir rather than taken from the iterator, so that messages show the path
    // in the form JoinPath gives.
    const std::string path = JoinPath(JoinPath(dataDir, "animations"), file.filename().string());
    std::string text, error;
    if (!ReadTextFile(path, text, error)) {
      problems.push_back(path + ": " + error);
      continue;
    }
    auto controller = AnimatorController::Parse(text, path, error);
    if (!controller) {
      problems.push_back(error);
      continue;
    }
    for (auto& state : controller->states)
      for (auto& frame : state.frames)
        if (!SpriteSheets::Find(frame, &error)) problems.push_back(path + ": state '" + state.name + "': " + error);
  }
}

// The clip is only a place for ReadInfo to write to; what counts here is whether it succeeds.
void CheckSounds(const std::string& dataDir, std::vector<std::string>& problems) {
  for (auto& file : FilesIn(JoinPath(dataDir, "sounds"), {".wav", ".ogg"})) {
    AudioClip clip;
    std::string error;
    const std::string path = JoinPath(JoinPath(dataDir, "sounds"), file.filename().string());
    if (!AudioClip::ReadInfo(path, clip, error)) problems.push_back(path + ": " + error);
  }
}

}  // namespace

// Width and height may be null when the caller wants only the verdict, and are left alone on
// failure. The decoded surface belongs to this function, so its size is copied out before it is
// freed.
bool CheckImage(const std::string& path, std::string& error, int* width, int* height) {
  std::string bytes;
  if (!ReadTextFile(path, bytes, error)) return false;
  SDL_Surface* s = ImageCache::DecodePng(bytes, error);
  if (!s) return false;
  if (width) *width = s->w;
  if (height) *height = s->h;
  SDL_FreeSurface(s);
  return true;
}

void CheckAssets(const std::string& dataDir, std::vector<std::string>& problems) {
  SpriteSheets::Clear();  // read the sheets of the folder being checked
  CheckJsonFiles(dataDir, problems);
  CheckSprites(dataDir, problems);
  CheckAnimations(dataDir, problems);
  CheckSounds(dataDir, problems);
  // Drops the sheets read by the check, so that later users do not get them from the cache.
  SpriteSheets::Clear();
}

}  // namespace engine
