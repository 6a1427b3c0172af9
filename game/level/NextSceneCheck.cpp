/*
 * Goes through the components of a scene, picks out those with a nextScene field and reports a
 * target that cannot be found. Fields are read through a visitor, so a new goal type is covered
 * without a change here, provided it exposes the same field names. The main menu is prepared only
 * when a world-completing goal names an unknown scene.
 */
#include "game/level/NextSceneCheck.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/data/MapLoader.h"
#include "engine/data/SceneChecks.h"
#include "engine/data/SceneManifest.h"
#include "engine/data/Suggestions.h"
#include "game/menu/MainMenu.h"

namespace game {

namespace {

/// Reads a component's nextScene and completedWorld fields, if it has them.
struct GoalFields final : engine::FieldVisitorBase {
  // Tells a component without the field, which is skipped, from one whose nextScene is empty,
  // which can be reported.
  bool hasNextScene = false;
  std::string nextScene;
  bool completedWorld = false;
  void Field(const char* name, std::string& v) override {
    if (std::string_view(name) == "nextScene") {
      hasNextScene = true;
      nextScene = v;
    }
  }
  void Field(const char* name, bool& v) override {
    if (std::string_view(name) == "completedWorld") completedWorld = v;
  }
};

}  // namespace

void NextSceneCheck::Register() { engine::SceneChecks::Set("nextScene", &NextSceneCheck::Check); }

std::vector<std::string> NextSceneCheck::MenuWorlds(engine::SceneManifest& manifest) {
  std::vector<std::string> names;
  // With no menu scene the list is empty, and a completing goal has to name a real scene.
  if (!manifest.HasScene("Main Menu")) return names;
  std::vector<std::string> ignored;  // the menu's own problems are reported with the menu
  std::unique_ptr<engine::PreparedMap> menu = manifest.PrepareMap("Main Menu", ignored);
  if (!menu) return names;
  if (const MainMenu* m = menu->contents().FindObjectOfType<MainMenu>())
    for (const auto* cards : {&m->worlds, &m->worldsComingSoon})
      for (const engine::EntityRef& card : *cards)
        if (card) names.push_back(card->name());
  return names;
}

void NextSceneCheck::Check(engine::SceneCheckContext& context) {
  std::vector<std::string> menuWorlds;
  // A separate flag, because an empty list is also a valid result; testing the list itself would
  // prepare the menu again for each such goal.
  bool menuWorldsRead = false;
  for (const auto& e : context.scene->entities()) {
    for (const auto& c : e->components()) {
      GoalFields goal;
      engine::ComponentRegistry::VisitFields(*c, goal);
      if (!goal.hasNextScene || context.manifest->HasScene(goal.nextScene)) continue;
      if (goal.completedWorld) {
        if (!menuWorldsRead) menuWorlds = MenuWorlds(*context.manifest);
        menuWorldsRead = true;
        if (std::find(menuWorlds.begin(), menuWorlds.end(), goal.nextScene) != menuWorlds.end()) continue;
      }
      std::string what = goal.nextScene.empty() ? std::string("nextScene is empty")
                                                : "nextScene '" + goal.nextScene + "' is not a scene of the game";
      if (goal.completedWorld) what += " nor a world card of the main menu";
      what += engine::DidYouMean(goal.nextScene, context.manifest->SceneNames());
      // A problem reads as file, entity path, component type, then the cause and the suggestion.
      context.problems->push_back(context.file + ": " + e->path() + " (" + c->TypeName() + "): " + what);
    }
  }
}

}  // namespace game
