#pragma once
// RenderSystem: frame step 6. Tracks which sprites some camera sees (an
// entity whose sprite leaves every camera's view after having been seen gets
// OnBecameInvisible once), then, with a renderer, draws every camera's view
// of the sprites and tile layers, the user interface on top, and the overlay
// (full-screen card, notice line) above everything.
#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Renderer;
class Camera;
class UiSystem;

/// What the overlay shows this frame.
struct OverlayState {
  bool cardShowing = false;
  std::string cardText;
  /// A video card: a "skip" button, and "close" once the countdown is over.
  bool cardIsVideo = false;
  float cardCountdown = 0.0f;
  std::string notice;
};

/// Where a video card's "skip" and "close" buttons sit in a viewport (pixels).
struct CardButtons {
  SDL_FRect skip;
  SDL_FRect close;
};
CardButtons CardButtonRects(const SDL_Rect& viewport);

class RenderSystem : public SceneSystem {
 public:
  RenderSystem(Scene& scene, Renderer* renderer) : scene_(scene), renderer_(renderer) {}
  int Order() const override { return 100; }
  void Render() override;
  void BeforeSceneClear() override { seen_.clear(); }

  void SetRenderer(Renderer* r) { renderer_ = r; }
  Renderer* renderer() const { return renderer_; }
  /// Drawing can be switched off (visibility tracking goes on), e.g. for all
  /// but the last frame of a headless run with a screenshot.
  void SetDrawEnabled(bool on) { drawEnabled_ = on; }
  bool drawEnabled() const { return drawEnabled_; }
  void SetOverlay(std::function<OverlayState()> overlay) { overlay_ = std::move(overlay); }

  /// Sends OnBecameInvisible where due (part of Render()).
  void UpdateVisibility();
  /// Draws the frame into the renderer (part of Render(); the driver presents).
  void Draw();

 private:
  void DrawCamera(Camera& camera);
  void DrawOverlay();
  Scene& scene_;
  Renderer* renderer_;
  bool drawEnabled_ = true;
  std::function<OverlayState()> overlay_;
  // Entities with a sprite that some camera saw in the last update, kept from
  // frame to frame so a steady view allocates nothing.
  struct Seen {
    EntityRef entity;
    unsigned frame = 0;  // the last update that saw it
  };
  std::unordered_map<const Entity*, Seen> seen_;
  unsigned visibilityFrame_ = 0;
};

/// Adds the render system (and the UI system, when missing) to a scene.
/// `renderer` may be null: visibility and UI input still work, nothing is drawn.
void AddRenderSystem(Scene& scene, Renderer* renderer);

}  // namespace engine
