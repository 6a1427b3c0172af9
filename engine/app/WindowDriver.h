#pragma once
// The real-time driver: runs frames in a window until the window is closed or
// the game asks to quit. Each iteration measures the real frame time, polls
// SDL events (window keys, input sources, user-interface pointer and keys),
// runs one frame of the runtime, calls `perFrame` and shows the picture.
#include <functional>

#include "engine/app/LookAway.h"

namespace engine {

class Runtime;
class Renderer;

/// Returns the process exit code (0). `lookAway` hears every focus loss,
/// minimising and move to the background.
int RunWindow(Runtime& runtime, Renderer& renderer, std::function<void()> perFrame = {},
              std::function<void(LookAway)> lookAway = {});

}  // namespace engine
