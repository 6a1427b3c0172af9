#include "engine/ui/RectTransform.h"

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* RectTransform::CanvasOf(const Entity& e) {
  Canvas* root = nullptr;
  for (const Entity* x = &e; x; x = x->parentEntity())
    if (auto* c = x->GetComponent<Canvas>()) root = c;
  return root;
}

Rect RectTransform::RectOf(const Entity& e) {
  // A root canvas's rectangle is the whole canvas, whatever its RectTransform says.
  if (auto* c = e.GetComponent<Canvas>(); c && CanvasOf(e) == c) {
    Vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  if (auto* rt = e.GetComponent<RectTransform>()) return rt->WorldRect();
  if (Entity* p = e.parentEntity()) return RectOf(*p);
  return {0, 0, 1280, 720};
}

Rect RectTransform::WorldRect() const {
  const Entity& self = entity();
  if (auto* c = self.GetComponent<Canvas>(); c && CanvasOf(self) == c) {
    Vec2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  Rect parent = self.parentEntity() ? RectOf(*self.parentEntity()) : Rect{0, 0, 1280, 720};
  Vec2 a0{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  Vec2 a1{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  Vec2 size{a1.x - a0.x + sizeDelta.x, a1.y - a0.y + sizeDelta.y};
  Vec2 pivotPos{a0.x + (a1.x - a0.x) * pivot.x + anchoredPosition.x, a0.y + (a1.y - a0.y) * pivot.y + anchoredPosition.y};
  return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

}  // namespace engine
