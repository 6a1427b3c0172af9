#pragma once

namespace game {

/// Registers the blocks and items: question, brick, piece, breakable, used and
/// on-off blocks, the fire-bar switch, the P-switch, coins and power-ups.
void RegisterBlocksComponents();

}  // namespace game
