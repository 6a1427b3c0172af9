#pragma once
// Canvas: the root of a screen-space user interface. Its elements are laid
// out in reference pixels (referenceResolution, 1280×720 by default) and the
// whole canvas is scaled to fit the height of the game area of the screen, so
// a 16:9 game area always shows 1280×720 reference pixels.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  /// Canvases are drawn by increasing sortingOrder, then in scene order.
  int sortingOrder = 0;
  /// Whether arrow keys / d-pad move the selection among this canvas's buttons
  /// and Enter / pad A clicks the selected one. Menus want it; a level's HUD
  /// does not, because there the same keys steer, jump and pause the player.
  bool keyNavigation = true;

  template <class V> void Fields(V& v) {
    v("referenceResolution", referenceResolution);
    v("sortingOrder", sortingOrder);
    v("keyNavigation", keyNavigation);
  }

  Canvas() = default;

  /// The screen rectangle (output pixels, y down) the canvas covers.
  struct ScreenRect { int x = 0, y = 0, w = 1280, h = 720; };
  ScreenRect screenRect() const { return screen_; }
  /// Set by the UI system from the game area of the screen every frame.
  void SetScreenRect(ScreenRect r) { screen_ = r; }

  /// Screen pixels per reference pixel.
  float scaleFactor() const;
  /// Size of the canvas in reference pixels (height = referenceResolution.y).
  Vec2 size() const;
  /// Screen pixel (y down) → canvas point (reference pixels, origin bottom-left, y up).
  Vec2 ScreenToCanvas(Vec2 screenPixel) const;
  /// Canvas point → screen pixel.
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

 private:
  ScreenRect screen_{};
};

}  // namespace engine
