#pragma once
// UiSystem: lays out the canvases on the screen's game area and turns mouse,
// touch, key and pad events into presses, drags, selection moves and clicks.
//
// Presses hit the topmost element under the point (elements are drawn in
// canvas order, then parents before children, then scene order; an Image
// with raycastTarget hides what lies below it). A press on an interactable
// button selects it; releasing over the same button clicks it. A press inside
// a ScrollRect that moves more than a few pixels becomes a drag of its
// content instead.
#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"

#include <map>
#include <string>

namespace engine {

class Renderer;
class VirtualButton;

class UiSystem : public SceneSystem {
 public:
  explicit UiSystem(Scene& scene, Renderer* renderer = nullptr) : scene_(scene), renderer_(renderer) {}
  int Order() const override { return 90; }
  void BeforeSceneClear() override;

  void SetRenderer(Renderer* r) { renderer_ = r; }
  Renderer* renderer() const { return renderer_; }

  /// The game area of the screen (output pixels): the renderer's letter-boxed
  /// viewport, or that of the headless output size without a renderer.
  SDL_Rect ScreenArea() const;
  /// Gives every canvas its screen rectangle.
  void UpdateLayout();

  // ---- Pointer (output pixels, y down) ----
  void PointerDown(Vec2 screenPixel);
  void PointerMove(Vec2 screenPixel);
  void PointerUp(Vec2 screenPixel);
  /// The interactable button a press at the point would hit (nullptr if none,
  /// or if something else lies on top).
  Button* ButtonAt(Vec2 screenPixel);
  /// A turn of the mouse wheel over the point: the topmost scroll panel there
  /// moves (down and right bring on later content). False when none is there.
  bool Wheel(Vec2 screenPixel, Vec2 notches);
  /// The button being held down, if any.
  Button* pressedButton() const { return pressed_.get(); }

  // ---- Keys and pad ----
  /// Moves the selection to the nearest interactable button in a direction
  /// ((1, 0) right, (0, 1) up); with nothing selected, selects the first one.
  void Navigate(Vec2 direction);
  /// Clicks the selected button; false when none is selected or it ignores clicks.
  bool Submit();

  /// Mouse, touch, arrow/Enter keys, pad d-pad/A. True when the UI used the event.
  bool HandleEvent(const SDL_Event& e);

  /// Presses and releases a button as a touch would: it becomes selected and
  /// runs its action. False (nothing happens) when it is not an interactable button.
  static bool Click(Entity& button);
  /// The enabled on-screen control under a point, if any.
  VirtualButton* VirtualButtonAt(Vec2 screenPixel);

  /// Root canvases of a scene in drawing order.
  static std::vector<Canvas*> RootCanvases(const Scene& scene);
  /// Active entities under a canvas (its own entity first), parents before children.
  static std::vector<Entity*> DrawOrder(const Canvas& canvas);

 private:
  Vec2 WindowToOutput(int x, int y) const;
  Vec2 FingerToOutput(const SDL_TouchFingerEvent& finger) const;
  bool HandleVirtualButtons(const SDL_Event& e);
  Scene& scene_;
  Renderer* renderer_;
  Ref<Button> pressed_;
  std::map<long long, std::string> held_;  // pointer id -> on-screen control it holds
  Ref<ScrollRect> scroll_;
  Ref<Canvas> scrollCanvas_;
  Vec2 pressAt_{};
  Vec2 contentStart_{};
  bool dragging_ = false;
  bool pointerDown_ = false;
  SDL_FingerID finger_ = -1;
};

}  // namespace engine
