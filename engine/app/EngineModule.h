#pragma once
// Registers every runtime component type (physics, rendering, UI, animation,
// audio) with the component registry. Safe to call more than once.
namespace engine {

void RegisterEngineComponents();

}  // namespace engine
