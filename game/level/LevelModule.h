#pragma once

namespace game {

/// Registers the level-flow components (progress holder, level manager,
/// checkpoints, kill plane, text panels, advert controller) and the level
/// panels' button actions.
void RegisterLevelComponents();

}  // namespace game
