#pragma once

namespace game {

/// Registers the pipes and traps with the component registry.
void RegisterPipesTrapsComponents();

}  // namespace game
