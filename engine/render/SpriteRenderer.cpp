#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

Vec2 SpriteRenderer::size() const {
  if (drawSize.x > 0 && drawSize.y > 0) return drawSize;
  if (const SpriteFrame* f = sprite.get()) return f->worldSize();
  return {1, 1};
}

void SpriteRenderer::WorldBounds(Vec2& min, Vec2& max) const {
  const Transform& t = transform();
  const unsigned long long pose = t.poseStamp();
  const SpriteFrame* f = sprite.get();
  const unsigned sheets = SpriteSheets::generation();
  if (pose == boundsPose_ && f == boundsFrame_ && sheets == boundsSheets_ && drawSize.x == boundsDrawSize_.x &&
      drawSize.y == boundsDrawSize_.y && flipX == boundsFlipX_ && flipY == boundsFlipY_) {
    min = boundsMin_;
    max = boundsMax_;
    return;
  }
  Compute(min, max);
  boundsPose_ = pose;
  boundsFrame_ = f;
  boundsSheets_ = sheets;
  boundsDrawSize_ = drawSize;
  boundsFlipX_ = flipX;
  boundsFlipY_ = flipY;
  boundsMin_ = min;
  boundsMax_ = max;
}

void SpriteRenderer::Compute(Vec2& min, Vec2& max) const {
  const Transform& t = transform();
  Vec3 p = t.position(), s = t.lossyScale();
  const SpriteFrame* f = sprite.get();
  Vec2 sz = (drawSize.x > 0 && drawSize.y > 0) ? drawSize : f ? f->worldSize() : Vec2{1, 1};
  float w = sz.x * std::fabs(s.x), h = sz.y * std::fabs(s.y);
  Vec2 pivot = f ? f->pivot : Vec2{0.5f, 0.5f};
  bool mirrorX = (s.x < 0) != flipX, mirrorY = (s.y < 0) != flipY;
  float px = mirrorX ? 1 - pivot.x : pivot.x, py = mirrorY ? 1 - pivot.y : pivot.y;
  float rot = t.rotation();
  if (rot == 0) {  // most sprites: the box itself
    min = {p.x - px * w, p.y - py * h};
    max = {p.x + (1 - px) * w, p.y + (1 - py) * h};
    return;
  }
  // Corners relative to the pivot, turned by the world rotation.
  Vec2 corners[4] = {{-px * w, -py * h}, {(1 - px) * w, -py * h}, {-px * w, (1 - py) * h}, {(1 - px) * w, (1 - py) * h}};
  min = {1e30f, 1e30f};
  max = {-1e30f, -1e30f};
  // As math::Rotate turns each corner, with the angle's sine and cosine found once.
  const float rad = rot * math::DEG2RAD, cs = std::cos(rad), sn = std::sin(rad);
  for (Vec2 c : corners) {
    const Vec2 r{c.x * cs - c.y * sn, c.x * sn + c.y * cs};
    min.x = std::min(min.x, p.x + r.x);
    min.y = std::min(min.y, p.y + r.y);
    max.x = std::max(max.x, p.x + r.x);
    max.y = std::max(max.y, p.y + r.y);
  }
}

}  // namespace engine
