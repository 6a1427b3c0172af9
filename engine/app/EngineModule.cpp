#include "engine/app/EngineModule.h"

namespace engine {

void RegisterEngineComponents() {
  // Each module adds its registration call here as it lands.
}

}  // namespace engine
