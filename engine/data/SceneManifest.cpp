#include "engine/data/SceneManifest.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/data/TemplateLibrary.h"

namespace engine {

SceneManifest::SceneManifest(TemplateLibrary& templates, DataFiles files) : templates_(templates), files_(std::move(files)) {}

void SceneManifest::Put(const std::string& name, Entry e) {
  if (!scenes_.count(name)) order_.push_back(name);
  scenes_[name] = std::move(e);
}

bool SceneManifest::Load(const std::string& dataDir, std::vector<std::string>& problems) {
  const std::string scenesDir = JoinPath(dataDir, "scenes");
  const std::string path = JoinPath(scenesDir, "manifest.json");
  std::string text;
  if (!files_.read(path, text)) {
    problems.push_back(path + ": cannot read the scene manifest");
    return false;
  }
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
  if (map) map->info().name = name;
  return map;
}

std::unique_ptr<PreparedScene> SceneManifest::Prepare(const std::string& name, std::string& error) {
  std::vector<std::string> problems;
  auto map = PrepareMap(name, problems);
  if (map) return map;
  error.clear();
  for (auto& p : problems) error += (error.empty() ? "" : "\n") + p;
  return nullptr;
}

}  // namespace engine
