/*
 * Finds the camera in charge and converts between world points and output pixels. Both directions
 * go through viewRect() and the pixel rectangle, so they undo each other only while position,
 * size, aspect and that rectangle stay unchanged.
 */
#include "engine/render/Camera.h"

#include "engine/core/Entity.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"

namespace engine {

Camera* Camera::main() {
  Runtime* rt = Runtime::Current();
  return rt ? main(rt->scene()) : nullptr;
}

Camera* Camera::main(const Scene& scene) {
  Camera* first = nullptr;
  for (Camera* c : scene.LiveComponentsOfType<Camera>()) {
    if (c->entity().pendingDestroy()) continue;
    if (c->entity().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const {
  float a = RenderSettings::targetAspect;
  // A zero or negative aspect would make the view width unusable as a divisor in
  // WorldToViewportPoint.
  return (a > 0) ? a : 16.0f / 9.0f;
}

ViewRect Camera::viewRect() const {
  Vec2 c = transform().position().xy();
  float h = orthographicSize, w = orthographicSize * aspect();
  return {{c.x - w, c.y - h}, {c.x + w, c.y + h}};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 p) const {
  ViewRect v = viewRect();
  float u = (p.x - pixelRect_.x) / static_cast<float>(pixelRect_.w);
  // Pixels count down but world y counts up: in a rectangle 720 high starting at 0, p.y = 180
  // gives t = 0.75, three quarters up the view.
  float t = 1.0f - (p.y - pixelRect_.y) / static_cast<float>(pixelRect_.h);
  return {v.min.x + u * (v.max.x - v.min.x), v.min.y + t * (v.max.y - v.min.y)};
}

Vec2 Camera::WorldToViewportPoint(Vec3 world) const {
  ViewRect v = viewRect();
  return {(world.x - v.min.x) / (v.max.x - v.min.x), (world.y - v.min.y) / (v.max.y - v.min.y)};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec2 vp = WorldToViewportPoint(world);
  return {pixelRect_.x + vp.x * pixelRect_.w, pixelRect_.y + (1.0f - vp.y) * pixelRect_.h};
}

}  // namespace engine
