#pragma once
// The real-time driver: runs frames in a window until the window is closed or
// the game asks to quit. Each iteration measures the real frame time, polls
// SDL events (window keys, input sources, user-interface pointer and keys),
// runs one frame of the runtime, calls `perFrame` and shows the picture.
// A frame whose picture is the same as the one on screen (a paused level, a
// still menu) is run but not drawn; the loop then rests in short sleeps until
// the next event or the next frame's time, so a still screen costs almost
// nothing and input is still answered within a frame.
#include <functional>

#include "engine/app/LookAway.h"

namespace engine {

class Runtime;
class Renderer;

/// Returns the process exit code (0). `lookAway` hears every focus loss,
/// minimising and move to the background. With `fixedFrameTime` > 0 every
/// frame lasts exactly that long in the game, and the driver waits out what is
/// left of it in real time, so the game runs at its normal pace and every
/// frame is run (a recording then replays headless frame for frame).
int RunWindow(Runtime& runtime, Renderer& renderer, std::function<void()> perFrame = {},
              std::function<void(LookAway)> lookAway = {}, double fixedFrameTime = 0);

}  // namespace engine
