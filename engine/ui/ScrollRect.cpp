/*
 * Moves a scroll panel's content to its drag-start position plus the whole drag so far, then
 * pushes it back within the panel's limits.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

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
  auto clampAxis = [](float lo, float size, float viewLo, float viewSize) {
    // With a panel at 0 of width 100, content 300 wide may start between -200 and 0, and content
    // 40 wide between 0 and 60.
    float minLo = size > viewSize ? viewLo + viewSize - size : viewLo;
    float maxLo = size > viewSize ? viewLo : viewLo + viewSize - size;
    return std::clamp(lo, minLo, maxLo) - lo;
  };
  Vec2 fix{};
  if (horizontal) fix.x = clampAxis(r.x, r.width, view.x, view.width);
  if (vertical) fix.y = clampAxis(r.y, r.height, view.y, view.height);
  c->anchoredPosition = c->anchoredPosition + fix;
}

}  // namespace engine
