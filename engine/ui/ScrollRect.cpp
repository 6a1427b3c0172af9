#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {
namespace {

// How far to move `lo` so a span [lo, lo + size) covers the view (or, when
// smaller, lies inside it).
float ClampAxis(float lo, float size, float viewLo, float viewSize) {
  float minLo = size > viewSize ? viewLo + viewSize - size : viewLo;
  float maxLo = size > viewSize ? viewLo : viewLo + viewSize - size;
  return std::clamp(lo, minLo, maxLo) - lo;
}

}  // namespace

void ScrollRect::DragTo(Vec2 start, Vec2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 pos = start;
  if (horizontal) pos.x += delta.x;
  if (vertical) pos.y += delta.y;
  c->anchoredPosition = pos;
  // Keep the content covering the panel (content smaller than the panel: keep it inside).
  Rect view = RectTransform::RectOf(entity());
  Rect r = c->WorldRect();
  Vec2 fix{};
  if (horizontal) fix.x = ClampAxis(r.x, r.width, view.x, view.width);
  if (vertical) fix.y = ClampAxis(r.y, r.height, view.y, view.height);
  c->anchoredPosition = c->anchoredPosition + fix;
}

void ScrollRect::Release() {
  RectTransform* c = content.get();
  if (!c || !springBack) return;
  // The span of the content's shown children.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (Transform* t : c->entity().transform().children()) {
    Entity& child = t->entity();
    auto* rt = child.GetComponent<RectTransform>();
    if (!rt || !child.activeSelf()) continue;
    const Rect r = rt->WorldRect();
    x0 = any ? std::min(x0, r.x) : r.x;
    y0 = any ? std::min(y0, r.y) : r.y;
    x1 = any ? std::max(x1, r.x + r.width) : r.x + r.width;
    y1 = any ? std::max(y1, r.y + r.height) : r.y + r.height;
    any = true;
  }
  if (!any) return;
  const Rect view = RectTransform::RectOf(entity());
  Vec2 fix{};
  if (horizontal) fix.x = ClampAxis(x0 - edgeRoom, x1 - x0 + 2 * edgeRoom, view.x, view.width);
  if (vertical) fix.y = ClampAxis(y0 - edgeRoom, y1 - y0 + 2 * edgeRoom, view.y, view.height);
  c->anchoredPosition = c->anchoredPosition + fix;
}

void ScrollRect::ScrollBy(Vec2 delta) {
  RectTransform* c = content.get();
  if (!c) return;
  DragTo(c->anchoredPosition, delta);
  Release();
}

}  // namespace engine
