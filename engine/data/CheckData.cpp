#include "engine/data/CheckData.h"

#include "engine/core/Assets.h"
#include "engine/data/DataFiles.h"
#include "engine/data/SceneChecks.h"
#include "engine/data/SceneManifest.h"
#include "engine/data/TemplateLibrary.h"

#include "engine/physics/PhysicsSettings.h"

namespace engine {

bool CheckData(const std::string& dataDir, std::vector<std::string>& problems) {
  const size_t before = problems.size();
  const std::string previousDir = Assets::DataDir();
  Assets::SetDataDir(dataDir);  // asset handles resolve against the folder being checked
  DataFiles files = DataFiles::Disk();

  // Layer names in templates and maps are checked against this table.
  const std::string physicsPath = JoinPath(dataDir, "physics.json");
  std::string text;
  if (files.read(physicsPath, text)) {
    PhysicsSettings settings;
    std::string error;
    if (PhysicsSettings::Parse(text, physicsPath, settings, error)) PhysicsSettings::Active() = settings;
    else problems.push_back(error);
  }

  TemplateLibrary templates;
  templates.LoadDirectory(JoinPath(dataDir, "templates"), files);
  for (auto& p : templates.problems()) problems.push_back(p);

  SceneManifest manifest(templates, files);
  manifest.Load(dataDir, problems);
  for (const std::string& name : manifest.SceneNames()) {
    std::unique_ptr<PreparedMap> map = manifest.PrepareMap(name, problems);
    if (!map) continue;
    SceneCheckContext context{map->info().file, name, &map->staged(), &manifest, &problems};
    SceneChecks::Run(context);
  }

  Assets::SetDataDir(previousDir);
  return problems.size() == before;
}

}  // namespace engine
