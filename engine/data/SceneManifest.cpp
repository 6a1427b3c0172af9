/*
 * Maps scene names to map files and turns a name into a scene that can be built. Load and
 * AddSceneFile fill the table through Put; PrepareMap looks a name up and has a MapLoader read its
 * file, and Prepare adds a cache of one scene on top. The cached map is shared with the SharedMap
 * handed out, so asking for the same scene again skips the reading as long as StillValid finds the
 * recorded inputs unchanged.
 */
#include "engine/data/SceneManifest.h"

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/JsonFile.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/render/SpriteSheets.h"

namespace engine {
namespace {
// A prepared map shared with the manifest, which keeps it for the next load.
class SharedMap final : public PreparedScene {
 public:
  explicit SharedMap(std::shared_ptr<PreparedMap> map) : map_(std::move(map)) {}
  void Build(Scene& scene) override { map_->Build(scene); }
  std::vector<std::string> SourceFiles() const override { return map_->SourceFiles(); }

 private:
  // Shared ownership keeps the map alive for this object after Prepare has cleared or replaced
  // kept_.
  std::shared_ptr<PreparedMap> map_;
};
}  // namespace

SceneManifest::SceneManifest(TemplateLibrary& templates, DataFiles files) : templates_(templates), files_(std::move(files)) {}

// Keeps order_ and the keys of scenes_ in step: a name joins order_ only the first time, so a
// replaced scene keeps its old place in the list.
void SceneManifest::Put(const std::string& name, Entry e) {
  if (!scenes_.count(name)) order_.push_back(name);
  scenes_[name] = std::move(e);
}

// Does not clear what is already in the table. An unreadable or misshapen file ends the call at
// once, while a bad entry is only skipped, so one run reports the problems of all entries.
bool SceneManifest::Load(const std::string& dataDir, std::vector<std::string>& problems) {
  const std::string scenesDir = JoinPath(dataDir, "scenes");
  const std::string path = JoinPath(scenesDir, "manifest.json");
  std::string text;
  if (!files_.read(path, text)) {
    problems.push_back(path + ": cannot read the scene manifest");
    return false;
  }
  // The ordered variant keeps the keys as the file lists them; the plain json type would sort them
  // and order_ would lose the manifest's order.
  nlohmann::ordered_json doc;
  std::string parseError;
  if (!ParseJson(text, path, doc, parseError)) {
    problems.push_back(parseError);
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_object()) {
    problems.push_back(path + ": expected {\"scenes\": {\"Scene Name\": \"file.tmx\", ...}}");
    return false;
  }
  bool ok = true;
  for (auto it = doc["scenes"].begin(); it != doc["scenes"].end(); ++it) {
    const std::string& name = it.key();
    if (name.empty()) {
      problems.push_back(path + ": a scene with an empty name");
      ok = false;
      continue;
    }
    if (!it->is_string()) {
      problems.push_back(path + ": scene '" + name + "': the file name must be a string");
      ok = false;
      continue;
    }
    std::string file = it->get<std::string>();
    if (!IsContainedRelativePath(file)) {
      problems.push_back(path + ": scene '" + name + "': file '" + file +
                         "' must be a relative path inside the scenes folder (no absolute path, no '..')");
      ok = false;
      continue;
    }
    std::string full = JoinPath(scenesDir, file);
    if (!files_.exists(full)) {
      problems.push_back(path + ": scene '" + name + "': missing map file '" + full + "'");
      ok = false;
      continue;
    }
    Put(name, {full, full});
  }
  return ok;
}

std::string SceneManifest::AddSceneFile(const std::string& path, std::string& error) {
  std::string text;
  if (!files_.read(path, text)) {
    error = path + ": cannot read the map file";
    return "";
  }
  std::string name = MapLoader::ReadMapName(text);
  if (name.empty()) name = FileStem(path);
  if (name.empty()) {
    error = path + ": cannot tell the scene's name";
    return "";
  }
  Put(name, {path, path});
  return name;
}

bool SceneManifest::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

std::string SceneManifest::FileOf(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? std::string() : it->second.path;
}

std::unique_ptr<PreparedMap> SceneManifest::PrepareMap(const std::string& name, std::vector<std::string>& problems) {
  return PrepareMap(name, templates_, problems);
}

std::unique_ptr<PreparedMap> SceneManifest::PrepareMap(const std::string& name, TemplateLibrary& templates,
                                                       std::vector<std::string>& problems) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    problems.push_back("no scene '" + name + "' in the manifest");
    return nullptr;
  }
  MapLoader loader(templates, files_);
  auto map = loader.LoadFile(it->second.path, problems, it->second.display);
  // The loader is given a path but not the manifest's name for the scene, so the name is set here.
  if (map) map->info().name = name;
  return map;
}

// The file comparison stands last, so the short-circuit spares it when a name, path or counter
// already differs.
bool SceneManifest::StillValid(const Kept& kept, const std::string& name) const {
  if (!kept.map || kept.name != name) return false;
  auto it = scenes_.find(name);
  // Field values naming sprites and animation controllers were checked
  // against the loaded sheets and controllers: those must not have been
  // dropped since.
  return it != scenes_.end() && it->second.path == kept.path && kept.templatesVersion == templates_.version() &&
         kept.spriteGeneration == SpriteSheets::generation() &&
         kept.animationGeneration == AnimatorController::Generation() && kept.map->InputsUnchanged(files_);
}

std::unique_ptr<PreparedScene> SceneManifest::Prepare(const std::string& name, std::string& error) {
  if (StillValid(kept_, name)) return std::make_unique<SharedMap>(kept_.map);
  // Dropped before reading, so after a failure nothing is kept and the next call reads the scene
  // again.
  kept_ = {};
  std::vector<std::string> problems;
  auto map = PrepareMap(name, problems);
  if (!map) {
    error.clear();
    for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
    return nullptr;
  }
  kept_.name = name;
  // at() finds the name here, because PrepareMap returns a map only for a name it found in
  // scenes_.
  kept_.path = scenes_.at(name).path;
  kept_.templatesVersion = templates_.version();
  kept_.spriteGeneration = SpriteSheets::generation();
  kept_.animationGeneration = AnimatorController::Generation();
  kept_.map = std::move(map);
  return std::make_unique<SharedMap>(kept_.map);
}

}  // namespace engine
