/*
 * Counts the Player components in a scene and reports one problem, with the count and some entity
 * paths, when there is more than one.
 */
#include "game/player/PlayerCountCheck.h"

#include <fmt/format.h>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneChecks.h"
#include "game/player/Player.h"

namespace game {

void PlayerCountCheck::Register() { engine::SceneChecks::Set("players", &PlayerCountCheck::Check); }

void PlayerCountCheck::Check(engine::SceneCheckContext& context) {
  std::string names;
  int count = 0;
  // Components are counted, not entities: two Players on one entity give 2 and list its path
  // twice.
  for (const auto& e : context.scene->entities())
    for (const auto& c : e->components())
      if (dynamic_cast<const Player*>(c.get())) {
        ++count;
        // With 7 Players the message says 7 but lists five paths, then an ellipsis.
        if (count <= 5) names += (names.empty() ? "" : ", ") + e->path();
      }
  if (count > 1)
    context.problems->push_back(fmt::format("{}: {} Players ({}{}); a map has one", context.file, count, names,
                                            count > 5 ? ", …" : ""));
}

}  // namespace game
