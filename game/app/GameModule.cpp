#include "game/app/GameModule.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

void RegisterGameComponents() {
  // Filled in as behaviours are written.
}

}  // namespace game
