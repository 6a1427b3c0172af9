/*
 * Computes where an element lies on its canvas and on the screen by walking up its parents each
 * time it is asked; nothing is cached. Layout is done first, ignoring scale, and a separate
 * per-axis map then applies the scales of the element and its ancestors. The screen conversion
 * comes last, flipping y and snapping to whole pixels.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

constexpr Rect SCREEN_FALLBACK{0, 0, 1280, 720};

// A canvas nested under another is not a root and is laid out like an ordinary element.
bool IsRootCanvas(const Entity& e) {
  auto* c = e.GetComponent<Canvas>();
  return c && RectTransform::CanvasOf(e) == c;
}

// Per-axis affine map from an element's layout space to its canvas:
// canvas = k * layout + o.
struct UiMap {
  Vec2 k{1, 1};
  Vec2 o{0, 0};
  Vec2 Apply(Vec2 p) const { return {k.x * p.x + o.x, k.y * p.y + o.y}; }
};

// The rectangle an entity is laid out in, before any scale.
Rect LayoutRect(const Entity& e) {
  if (IsRootCanvas(e)) {
    Vec2 s = e.GetComponent<Canvas>()->size();
    return {0, 0, s.x, s.y};
  }
  const Entity* parent = e.parentEntity();
  const Rect p = parent ? LayoutRect(*parent) : SCREEN_FALLBACK;
  const auto* rt = e.GetComponent<RectTransform>();
  if (!rt) return p;
  Vec2 a0{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
  Vec2 a1{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
  Vec2 size{a1.x - a0.x + rt->sizeDelta.x, a1.y - a0.y + rt->sizeDelta.y};
  // With a parent at x 0 and width 200, both anchors and the pivot at 0.5 and a sizeDelta of 100,
  // the pivot lands at 100 and the left edge at 50.
  Vec2 pivotPos{a0.x + (a1.x - a0.x) * rt->pivot.x + rt->anchoredPosition.x,
                a0.y + (a1.y - a0.y) * rt->pivot.y + rt->anchoredPosition.y};
  return {pivotPos.x - size.x * rt->pivot.x, pivotPos.y - size.y * rt->pivot.y, size.x, size.y};
}

// Each element below the root canvas scales itself and its children about
// its pivot; the maps of the ancestors apply on top.
UiMap MapOf(const Entity& e) {
  if (IsRootCanvas(e) || !e.parentEntity() || !RectTransform::CanvasOf(e)) return {};
  const UiMap parent = MapOf(*e.parentEntity());
  const Vec3 ls = e.transform().localScale();
  const Vec2 s{ls.x, ls.y};
  if (s.x == 1 && s.y == 1) return parent;
  const Rect r = LayoutRect(e);
  const auto* rt = e.GetComponent<RectTransform>();
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  const Vec2 p{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
  // Scaling about p is s * x + (p - s * p), fed through the parent's map. With p = 100, s = 2 and
  // an identity parent, 100 stays put and 150 moves to 200.
  return {{parent.k.x * s.x, parent.k.y * s.y},
          {parent.k.x * (p.x - s.x * p.x) + parent.o.x, parent.k.y * (p.y - s.y * p.y) + parent.o.y}};
}

Rect Mapped(const UiMap& m, const Rect& r) {
  // A negative scale swaps the corners, so they are sorted to keep width and height from going
  // negative.
  const Vec2 a = m.Apply(r.min()), b = m.Apply(r.max());
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

}  // namespace

Canvas* RectTransform::CanvasOf(const Entity& e) {
  // The walk goes on past the first canvas found, so the outermost one wins.
  Canvas* root = nullptr;
  for (const Entity* x = &e; x; x = x->parentEntity())
    if (auto* c = x->GetComponent<Canvas>()) root = c;
  return root;
}

SDL_FRect RectTransform::ToScreen(const Canvas& c, const Rect& r) {
  Canvas::ScreenRect s = c.screenRect();
  float k = c.scaleFactor();
  // Edges are rounded rather than the size, so two rectangles that share an edge on the canvas
  // meet on screen without a gap or overlap.
  float x0 = std::round(s.x + r.x * k), x1 = std::round(s.x + (r.x + r.width) * k);
  float y0 = std::round(s.y + s.h - (r.y + r.height) * k), y1 = std::round(s.y + s.h - r.y * k);
  return {x0, y0, x1 - x0, y1 - y0};
}

SDL_FRect RectTransform::ScreenRectOf(const Entity& e) {
  const Canvas* c = CanvasOf(e);
  return c ? ToScreen(*c, RectOf(e)) : SDL_FRect{0, 0, 0, 0};
}

Rect RectTransform::RectOf(const Entity& e) { return Mapped(MapOf(e), LayoutRect(e)); }

Rect RectTransform::WorldRect() const { return RectOf(entity()); }

Vec2 RectTransform::ScaleOf(const Entity& e) {
  const UiMap m = MapOf(e);
  return {std::fabs(m.k.x), std::fabs(m.k.y)};
}

bool RectTransform::IsShown(const Entity& e) {
  const Vec2 k = ScaleOf(e);
  return k.x > 0 && k.y > 0;
}

}  // namespace engine
