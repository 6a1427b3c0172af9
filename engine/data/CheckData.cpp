/*
 * Checks a data folder by loading it in order of dependence: physics layers, templates, scene
 * manifest, scenes, then the remaining assets. The data folder setting is switched for the
 * duration and put back at the end. Problems from each stage go into one list, and a failed stage
 * does not stop the later ones.
 */
#include "engine/data/CheckData.h"

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/data/CheckAssets.h"
#include "engine/data/DataFiles.h"
#include "engine/data/SceneChecks.h"
#include "engine/data/SceneManifest.h"
#include "engine/data/TemplateLibrary.h"

#include "engine/physics/PhysicsSettings.h"

namespace engine {

bool CheckData(const std::string& dataDir, std::vector<std::string>& problems, const CheckOptions& options) {
  // The list may already hold lines from the caller, so success means that it has not grown.
  const size_t before = problems.size();
  const std::string previousDir = Assets::DataDir();
  Assets::SetDataDir(dataDir);  // asset handles resolve against the folder being checked
  DataFiles files = DataFiles::Disk();
  // The lambda hides the two size parameters of CheckImage, whose defaults are lost when it is
  // called through a std::function.
  files.checkImage = [](const std::string& path, std::string& error) { return CheckImage(path, error); };

  // Layer names in templates and maps are checked against this table.
  const std::string physicsPath = JoinPath(dataDir, "physics.json");
  std::string text, error;
  // The active layer table is replaced only after a good parse; otherwise the later stages run
  // against the table that was active before.
  if (ReadTextFile(physicsPath, text, error)) {
    PhysicsSettings settings;
    if (PhysicsSettings::Parse(text, physicsPath, settings, error)) PhysicsSettings::Active() = settings;
    else problems.push_back(error);
  } else {
    problems.push_back(physicsPath + ": " + error);
  }

  TemplateLibrary templates;
  templates.LoadDirectory(JoinPath(dataDir, "templates"), files);
  for (auto& p : templates.problems()) problems.push_back(p);

  SceneManifest manifest(templates, files);
  std::vector<std::string> names;
  if (options.sceneFile.empty()) {
    manifest.Load(dataDir, problems);
    names = manifest.SceneNames();
  } else {
    // The manifest's scenes stay loadable names (a pipe may lead to one);
    // only the given file is checked.
    std::vector<std::string> manifestProblems;
    // These problems go to a local list and are dropped, since the manifest is not what is being
    // checked here.
    manifest.Load(dataDir, manifestProblems);
    std::string error;
    std::string name = manifest.AddSceneFile(options.sceneFile, error);
    if (name.empty()) problems.push_back(error);
    else names.push_back(name);
  }
  for (const std::string& name : names) {
    auto map = manifest.PrepareMap(name, problems);
    if (!map) continue;
    // Design notes count as problems: a single one makes the result false.
    for (auto& note : map->designNotes()) problems.push_back(note);
    if (options.checkScene) options.checkScene(name, map->info().file, map->contents(), problems);
    SceneCheckContext context{map->info().file, name, &map->contents(), &manifest, &problems};
    SceneChecks::Run(context);
  }
  CheckAssets(dataDir, problems);

  Assets::SetDataDir(previousDir);
  return problems.size() == before;
}

}  // namespace engine
