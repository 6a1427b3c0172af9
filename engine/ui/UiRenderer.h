#pragma once
// Draws the user interface of a scene: every root canvas in order, each
// element's Image then its Text, parents before children.
namespace engine {

class Renderer;
class Scene;
class UiSystem;

class UiRenderer {
 public:
  /// Canvases must have been laid out (UiSystem::UpdateLayout) for this output.
  static void Draw(const Scene& scene, Renderer& renderer, const UiSystem* ui);
};

}  // namespace engine
