/*
 * Checks a loaded scene for mistakes that would only show in play and appends a readable message
 * for each to the caller's list. Name and release plane checks apply to every scene; the kill
 * plane, spawn point and camera checks follow only for world scenes. Nothing is changed in the
 * scene, and a problem does not stop the independent checks after it.
 */
#include "game/app/LevelCheck.h"

#include "engine/app/WindowSettings.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "game/app/GameStart.h"
#include "game/level/KillPlane.h"
#include "game/spawners/ReleasePlane.h"

namespace game {
namespace {

// Returns the first entity with exactly this name, at any depth the scene lists; later ones of the
// same name are not looked at. The scene keeps ownership.
const engine::Entity* FindByName(const engine::Scene& scene, const std::string& name) {
  for (auto& e : scene.entities())
    if (e->name() == name) return e.get();
  return nullptr;
}

}  // namespace

void CheckLevel(const std::string& sceneName, const std::string& file, const engine::Scene& contents,
                std::vector<std::string>& problems) {
  // The progress records are keyed by the scene name without blanks; the
  // app's own settings use keys under a prefix of their own that no scene may
  // take.
  std::string keyName;
  // Blanks are dropped before the comparison, so a prefix spelt with blanks in the scene name is
  // caught as well.
  for (char c : sceneName)
    if (c != ' ') keyName.push_back(c);
  if (keyName.starts_with(engine::WindowSettings::KEY_PREFIX))
    problems.push_back(file + ": scene '" + sceneName + "': a scene name (without its blanks) must not start with '" +
                       std::string(engine::WindowSettings::KEY_PREFIX) +
                       "': preference keys starting so hold the app's own settings (rename the scene)");
  // A plane releases at the points placed under it and nowhere else: one
  // without any releases nothing, which is never what its map meant.
  for (auto& e : contents.entities())
    if (e->GetComponent<ReleasePlane>() && e->transform().childCount() == 0)
      problems.push_back(file + ": scene '" + sceneName + "': '" + e->name() +
                         "' has no release point: it releases nothing (place a point object with the property "
                         "'parent' naming the plane where each copy should appear)");
  // Menus and other scenes need no player start, kill plane or camera edges.
  if (!IsWorldScene(sceneName)) return;
  const std::string where = file + ": world scene '" + sceneName + "'";

  bool killPlane = false;
  // One KillPlane anywhere in the scene is enough; its position and width are not checked.
  for (auto& e : contents.entities()) killPlane |= e->GetComponent<KillPlane>() != nullptr;
  if (!killPlane)
    problems.push_back(where + ": no KillPlane: a player who falls off the level falls for ever (place a KillPlane "
                               "object below the level, as wide as the level)");

  const engine::Entity* spawns = FindByName(contents, "Spawn Points");
  if (!spawns)
    problems.push_back(where + ": no 'Spawn Points': the player has nowhere to start (add an object layer named "
                               "'Spawn Points' with the entry point first, then one point per checkpoint)");
  else if (spawns->transform().childCount() == 0)
    problems.push_back(where + ": 'Spawn Points' has no points: the player has nowhere to start (add the entry point)");

  const engine::Entity* bounds = FindByName(contents, "Camera Boundary");
  if (!bounds) {
    problems.push_back(where + ": no 'Camera Boundary': the camera cannot follow the player (add an object layer "
                               "named 'Camera Boundary' with the points 'Left', 'Right', 'Top' and 'Bottom')");
    // Without the parent object its edges cannot be looked up, and listing all four as missing
    // would only repeat this message.
    return;
  }
  std::string missing;
  // Missing edges are gathered into one message: with 'Right' and 'Bottom' absent the text reads
  // "'Right', 'Bottom'", the comma being added only from the second on.
  for (const char* edge : {"Left", "Right", "Top", "Bottom"})
    if (!bounds->FindChild(edge)) missing += std::string(missing.empty() ? "" : ", ") + "'" + edge + "'";
  if (!missing.empty())
    problems.push_back(where + ": 'Camera Boundary' lacks " + missing +
                       " (each edge is a point named after it in the 'Camera Boundary' layer)");
}

}  // namespace game
