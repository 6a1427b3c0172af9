#pragma once
// RectTransform: the layout rectangle of a user-interface element, relative
// to its parent's rectangle (or to the canvas for a top element).
//
// anchorMin / anchorMax pick a region of the parent rectangle (0..1 on each
// axis); sizeDelta is added to that region's size; the pivot (0..1 inside the
// element) is placed at the region's pivot point plus anchoredPosition. With
// both anchors equal, sizeDelta is simply the element's size.
//
// Coordinates are canvas reference pixels with the origin at the canvas's
// bottom-left corner and y pointing up.
//
// The entity's scale (x, y) resizes the element and everything under it
// about its pivot, after layout: a child is laid out in its parent's unscaled
// rectangle, then both scales apply. A scale of 0 on either axis hides the
// element and its children: they are neither drawn nor pressable.
#include <SDL.h>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  ///< x, y = bottom-left corner
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  /// No area: nothing to draw or to press.
  bool empty() const { return !(width > 0) || !(height > 0); }
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  template <class V> void Fields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
  }

  RectTransform() = default;

  /// The element's rectangle on its canvas (reference pixels, origin bottom-left, y up),
  /// scales applied.
  Rect WorldRect() const;
  /// The rectangle an entity covers on its canvas (its parent's for an entity
  /// without a RectTransform), scales applied.
  static Rect RectOf(const Entity& e);
  /// The product of the scales from the entity up to its root canvas (absolute
  /// values): how much bigger than laid out the element appears.
  static Vec2 ScaleOf(const Entity& e);
  /// False when a scale of 0 on the way to the root canvas hides the entity.
  static bool IsShown(const Entity& e);
  /// The rectangle an entity covers on the screen (output pixels, y down,
  /// corners on whole pixels), as it is drawn; empty without a canvas.
  static SDL_FRect ScreenRectOf(const Entity& e);
  /// A canvas rectangle on the screen, as ScreenRectOf.
  static SDL_FRect ToScreen(const Canvas& canvas, const Rect& r);
  /// The root canvas above (or on) an entity; nullptr when there is none.
  static Canvas* CanvasOf(const Entity& e);
};

}  // namespace engine
