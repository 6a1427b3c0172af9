#include "engine/data/CheckData.h"

#include "engine/core/Assets.h"
#include "engine/core/Files.h"
#include "engine/data/CheckAssets.h"
#include "engine/data/DataFiles.h"
#include "engine/data/SceneManifest.h"
#include "engine/data/TemplateLibrary.h"

#include "engine/physics/PhysicsSettings.h"

namespace engine {

bool CheckData(const std::string& dataDir, std::vector<std::string>& problems) {
  const size_t before = problems.size();
  const std::string previousDir = Assets::DataDir();
  Assets::SetDataDir(dataDir);  // asset handles resolve against the folder being checked
  DataFiles files = DataFiles::Disk();
  files.checkImage = [](const std::string& path, std::string& error) { return CheckImage(path, error); };

  // Layer names in templates and maps are checked against this table.
  const std::string physicsPath = JoinPath(dataDir, "physics.json");
  std::string text, error;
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
  manifest.Load(dataDir, problems);
  for (const std::string& name : manifest.SceneNames()) manifest.PrepareMap(name, problems);
  CheckAssets(dataDir, problems);

  Assets::SetDataDir(previousDir);
  return problems.size() == before;
}

}  // namespace engine
