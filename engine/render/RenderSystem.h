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
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace engine {

class Renderer;
class Camera;
class SpriteRenderer;
class TilemapRenderer;
class UiSystem;

/// What the overlay shows this frame.
struct OverlayState {
  bool cardShowing = false;
  std::string cardText;
  /// A video card: a "skip" button, and "close" once the countdown is over.
  bool cardIsVideo = false;
  float cardCountdown = 0.0f;
  /// The player has touched the screen: the card's hint says tap, not click.
  bool touch = false;
  std::string notice;
};

/// Where a video card's "skip" and "close" buttons sit in a viewport (pixels).
struct CardButtons {
  SDL_FRect skip;
  SDL_FRect close;
};
CardButtons CardButtonRects(const SDL_Rect& viewport);

/// One piece of the overlay as it is drawn in a viewport: a plate (a card,
/// its buttons, the notice bar) or a text on one, with the text's glyph block
/// fitted into its box (PixelFont::FitScale).
struct OverlayPiece {
  std::string name;    ///< "Advert Card", "Advert Card/Text", "Advert Card/Skip", "Notice" ...
  std::string parent;  ///< the plate a text sits on ("" for a plate)
  SDL_FRect box{};     ///< plate: its rectangle; text: the box it is fitted in
  SDL_FRect content{}; ///< plate: inside its outline
  std::string text;    ///< the text, "" for a plate
  float scale = 0;     ///< text: screen pixels per font pixel
  SDL_FRect textRect{};///< text: its glyph block as drawn
  Color fill{}, ink{};
  float outline = 0;   ///< plate: outline thickness in pixels (0: none)
  std::string sprite;  ///< plate: a frame sprite drawn in nine pieces (tinted by `fill`) instead of a fill
  float border = 0;    ///< plate with a sprite: its border in screen pixels
};
/// The overlay's pieces in drawing order (plates before the texts on them).
std::vector<OverlayPiece> LayOutOverlay(const OverlayState& state, const SDL_Rect& viewport);

class RenderSystem : public SceneSystem {
 public:
  RenderSystem(Scene& scene, Renderer* renderer) : scene_(scene), renderer_(renderer) {}
  int Order() const override { return 100; }
  void Render() override;
  void BeforeSceneClear() override;

  void SetRenderer(Renderer* r) { renderer_ = r; }
  Renderer* renderer() const { return renderer_; }
  /// Drawing can be switched off (visibility tracking goes on), e.g. for all
  /// but the last frame of a headless run with a screenshot.
  void SetDrawEnabled(bool on) { drawEnabled_ = on; }
  bool drawEnabled() const { return drawEnabled_; }
  void SetOverlay(std::function<OverlayState()> overlay) { overlay_ = std::move(overlay); }
  /// With this on, a frame whose picture would be the same as the one drawn
  /// last is not drawn again (its digest is compared; see Renderer::BeginDigest).
  /// The window driver uses it so a still screen costs next to nothing.
  void SetSkipUnchanged(bool on) { skipUnchanged_ = on; }
  /// The next frame is drawn even if it looks the same (the window was
  /// exposed, resized or restored: what was on screen may be gone).
  void Redraw() { redraw_ = true; }
  /// The next frame's picture is compared even on a screen that has been still
  /// a while (the window driver calls it on every input event).
  void LookNow() { lookNow_ = true; }
  /// A screen whose picture has not changed for this many frames is compared
  /// only every kLookEvery-th frame, so a still menu or paused level costs less
  /// still: a change that comes then without an event (a timer's) shows at most
  /// kLookEvery - 1 frames late; anything that changes more often is unaffected.
  static constexpr int kStillFrames = 30;
  static constexpr int kLookEvery = 4;
  /// Whether the last Render() drew a new picture (to present).
  bool drewFrame() const { return drewFrame_; }

  /// Sends OnBecameInvisible where due (part of Render()).
  void UpdateVisibility();
  /// Draws the frame into the renderer (part of Render(); the driver presents).
  void Draw();

  /// A sprite or tile layer, in drawing order.
  struct DrawItem {
    int layer;
    int order;
    unsigned long long sceneIndex;
    size_t gathered;  // position in the gathering order, the last tie-break
    SpriteRenderer* sprite;
    TilemapRenderer* tiles;
  };

 private:
  // Draws with the items gathered by the last call that gathered them (a
  // digest and the drawing of the same frame share them).
  void DrawFrame(bool gather);
  void DrawOverlay();
  Scene& scene_;
  Renderer* renderer_;
  bool drawEnabled_ = true;
  bool skipUnchanged_ = false;
  bool redraw_ = true;
  bool lookNow_ = false;
  int stillFrames_ = 0;  // frames since the picture last changed (kept below kStillFrames + kLookEvery)
  void Still() {
    if (++stillFrames_ >= kStillFrames + kLookEvery) stillFrames_ -= kLookEvery;
  }
  bool drewFrame_ = false;
  unsigned long long shownDigest_ = 0;
  std::function<OverlayState()> overlay_;
  // Buffers reused from frame to frame, so a steady scene allocates nothing.
  std::vector<Camera*> cameras_;
  std::vector<ViewRect> views_;
  std::vector<EntityRef> left_;
  std::vector<DrawItem> items_;
};

/// Draws every sprite and tile layer of `scene` that shows inside `world`
/// (y up) over the whole output of `renderer`, on `background`: one picture of
/// the world as it stands, without cameras, user interface or overlay (the
/// whole-map picture a level designer lays a run's path over).
void DrawWorldPicture(const Scene& scene, Renderer& renderer, const ViewRect& world, Color background);

/// Adds the render system (and the UI system, when missing) to a scene.
/// `renderer` may be null: visibility and UI input still work, nothing is drawn.
void AddRenderSystem(Scene& scene, Renderer* renderer);

}  // namespace engine
