#pragma once
// What the level report counts as what: the game's own knowledge of its
// objects, read from the classes and tags of a loaded scene.
//   hazard    anything that can kill: an "Enemy" tag (fire and fireballs
//             included), a "Trap" tag (spikes), falling bricks
//   betrayal  a hidden or sudden danger: a hidden spike, ground that splits,
//             falling bricks, a power-up that turns into a monster (the
//             poisonous mushroom, the false star)
//   one-shot  something that goes once and may not come back: a lift that is
//             removed at its stop, platforms and ground that fall, break or
//             glide, the sword bridge
//   secret    a hidden block, a pipe down to a bonus room
//   release   a spawn or eruption plane, an enemy pipe
#include <string>

namespace engine {
class Entity;
}

namespace game {

bool IsHazard(const engine::Entity& e);
bool IsOneShot(const engine::Entity& e);
bool IsBetrayal(const engine::Entity& e);
/// A one-shot object whose start shows in its own state rather than in where
/// its entity stands (a breaking platform's halves fall while it stays, ground
/// splits by moving its halves, a gliding platform walks the player on, the
/// sword bridge's sword is taken) and that has started.
bool OneShotSetOff(const engine::Entity& e);
bool IsHiddenBlock(const engine::Entity& e);
/// The object a part belongs to: its ancestor just under the object layer
/// (a fire bar for its balls, a pipe for its platform), or itself.
const engine::Entity& MapObjectOf(const engine::Entity& e);
/// "Layer/Object" for a map object; the entity's own name for a copy made at run time.
std::string ObjectName(const engine::Entity& e);

}  // namespace game
