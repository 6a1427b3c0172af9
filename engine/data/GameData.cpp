/*
 * Loads a folder's templates and scene manifest, gathers their problems in one list and hands the
 * runtime plain pointers to both, which the destructor withdraws if they are still the installed
 * ones.
 */
#include "engine/data/GameData.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

GameData::GameData(Runtime& runtime) : runtime_(runtime), manifest_(templates_) {}

GameData::~GameData() {
  if (runtime_.scene().templateProvider() == &templates_) runtime_.scene().SetTemplateProvider(nullptr);
  if (runtime_.scenes().source() == &manifest_) runtime_.scenes().SetSource(nullptr);
}

std::unique_ptr<GameData> GameData::Setup(Runtime& runtime, const std::string& dataDir) {
  std::unique_ptr<GameData> data(new GameData(runtime));
  Assets::SetDataDir(dataDir);
  data->templatesDir_ = JoinPath(dataDir, "templates");
  data->templates_.LoadDirectory(data->templatesDir_);
  data->problems_ = data->templates_.problems();
  data->manifest_.Load(dataDir, data->problems_);
  for (auto& p : data->problems_) Log::Error(p);
  runtime.scene().SetTemplateProvider(&data->templates_);
  runtime.scenes().SetSource(&data->manifest_);
  return data;
}

std::unique_ptr<TemplateLibrary> GameData::ReadTemplatesAgain() const {
  auto fresh = std::make_unique<TemplateLibrary>();
  fresh->LoadDirectory(templatesDir_);
  return fresh;
}

void GameData::ReplaceTemplates(std::unique_ptr<TemplateLibrary> fresh) {
  if (!fresh) return;
  // Swapping contents keeps the address of templates_, which the scene and manifest_ were given;
  // `fresh` then carries the old prototypes into retired_, which frees the set held before them.
  templates_.Swap(*fresh);
  retired_ = std::move(fresh);
}

}  // namespace engine
