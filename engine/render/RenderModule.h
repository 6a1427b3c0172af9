#pragma once
// Registers the rendering, camera and user-interface components.
namespace engine {

void RegisterRenderComponents();

}  // namespace engine
