/*
 * Checks each MainMenu in a scene and appends one line of text per fault to the context's problem
 * list, without stopping at the first. Register hands Check to the scene checks under the name
 * "worldCards".
 */
#include "game/menu/WorldCardsCheck.h"

#include <fmt/format.h>

#include <optional>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneChecks.h"
#include "engine/data/SceneManifest.h"
#include "game/level/StateManager.h"
#include "game/menu/MainMenu.h"

namespace game {

void WorldCardsCheck::Register() { engine::SceneChecks::Set("worldCards", &WorldCardsCheck::Check); }

void WorldCardsCheck::Check(engine::SceneCheckContext& context) {
  for (const auto& e : context.scene->entities()) {
    const MainMenu* menu = e->GetComponent<MainMenu>();
    if (!menu) continue;
    const std::string where = context.file + ": " + e->path() + " (MainMenu)";
    for (size_t i = 0; i < menu->worlds.size(); ++i) {
      const engine::Entity* card = menu->worlds[i].get();
      if (!card) {
        context.problems->push_back(fmt::format("{}: world card {} is an empty link", where, i + 1));
        // The checks below read the card's name, so an empty link ends this card's turn, but the
        // later cards are still checked.
        continue;
      }
      const std::string& name = card->name();
      if (!context.manifest->HasScene(name))
        context.problems->push_back(fmt::format(
            "{}: world card '{}' ({}): its world's first scene '{}' is not a scene of the game "
            "(data/scenes/manifest.json)",
            context.file, name, card->path(), name));
      const std::optional<int> number = StateManager::ParseWorldNumber(name);
      // Positions count from 0 and worlds from 1: the card at i = 0 must parse to 1, so "World 02"
      // there is reported. One card can fail both this test and the manifest test.
      if (!number || *number != static_cast<int>(i) + 1)
        context.problems->push_back(fmt::format(
            "{}: world card {} is '{}'; the cards go in world order, so it must be named after world {:02}'s first "
            "scene (\"World {:02}\")",
            where, i + 1, name, i + 1, i + 1));
    }
  }
}

}  // namespace game
