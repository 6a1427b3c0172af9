/*
 * Converts between screen pixels and reference pixels with one scale taken from the screen
 * rectangle's height, so a wider rectangle shows more canvas, not larger elements.
 */
#include "engine/ui/Canvas.h"

namespace engine {

float Canvas::scaleFactor() const {
  float refH = referenceResolution.y > 0 ? referenceResolution.y : 720.0f;
  return screen_.h / refH;
}

Vec2 Canvas::size() const {
  float s = scaleFactor();
  if (s <= 0) return referenceResolution;
  return {screen_.w / s, screen_.h / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  float s = scaleFactor();
  if (s <= 0) return {};
  // For a 1920×1080 rectangle at the origin and reference height 720, the scale is 1.5 and screen
  // (300, 1080) becomes (200, 0).
  return {(p.x - screen_.x) / s, (screen_.y + screen_.h - p.y) / s};
}

Vec2 Canvas::CanvasToScreen(Vec2 c) const {
  float s = scaleFactor();
  return {screen_.x + c.x * s, screen_.y + screen_.h - c.y * s};
}

}  // namespace engine
