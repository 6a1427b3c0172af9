#pragma once

namespace game {

/// Registers the level-flow components (progress holder, level manager,
/// checkpoints, kill plane, text panels) and the level panels' button actions.
/// The advert controller is the menu module's.
void RegisterLevelComponents();

}  // namespace game
