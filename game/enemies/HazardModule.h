#pragma once

namespace game {

/// Registers the fire hazards and the vertical patrol.
void RegisterHazardComponents();

}  // namespace game
