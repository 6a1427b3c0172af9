#pragma once
// How a run starts: from the menu, or straight in a scene (--scene), entering
// a world the way the menu's play button does.
#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class Entity;
class Runtime;
}

namespace game {

/// The menu scene every normal run opens.
inline constexpr const char* MAIN_MENU_SCENE = "Main Menu";

/// True for a world scene: its name carries the world's two digits at 6-7.
bool IsWorldScene(const std::string& sceneName);

/// Creates the two single-instance holders (progress and adverts) and, for a
/// world scene, enters the world as the menu's play button would (main scene
/// = the first 8 characters of the name, spawn and load scene = the name,
/// lives and spawn records loaded or created). Then loads the scene at once.
/// False (with the reason in the log) when the scene cannot be loaded.
bool EnterScene(engine::Runtime& runtime, const std::string& sceneName);

/// The player looked away: a running level pauses (see
/// WorldManager::PauseForLookAway); the menu and other scenes are left alone.
void PauseOnLookAway(engine::Runtime& runtime);

/// The player, whose place a reload of the scene keeps (--reload); nullptr
/// while it dies or after a goal took over, so the scene starts afresh then.
engine::Entity* PlayerToKeepOnReload(engine::Runtime& runtime);
/// Why a --reload must wait now: a goal (flag pole, pipe, warp) is handing the
/// player over to the next scene, which a reload would cancel. Empty otherwise.
std::string ReloadMustWait(engine::Runtime& runtime);

/// Adds the player's section to a trace step, when the scene has a player.
void TracePlayer(engine::Runtime& runtime, nlohmann::json& step);

}  // namespace game
