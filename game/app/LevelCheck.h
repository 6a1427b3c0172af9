#pragma once
// What a level needs that the map loader cannot know of, for --check-data:
// a world scene needs a KillPlane (or a player who falls off never dies), its
// "Spawn Points" with at least the entry point, and a "Camera Boundary" with
// its "Left", "Right", "Top" and "Bottom" edges; in every scene, a spawn or
// eruption plane needs at least one release point.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

/// Adds one message per missing piece, naming `file` and the object.
void CheckLevel(const std::string& sceneName, const std::string& file, const engine::Scene& contents,
                std::vector<std::string>& problems);

}  // namespace game
