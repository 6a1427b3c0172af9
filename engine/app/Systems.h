#pragma once
// Adds every runtime system (physics, animation, audio, rendering and UI) to a
// runtime's scene, in their frame order.
namespace engine {

class Runtime;
class Renderer;

/// `renderer` may be null (headless without a screenshot, tests): nothing is
/// drawn, visibility and UI input still work.
void InstallSystems(Runtime& runtime, Renderer* renderer);

}  // namespace engine
