#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"

namespace engine {

Vec2 SpriteRenderer::size() const { return SizeWith(sprite.get()); }

namespace {

// The sine and cosine of the last angle turned: the children of one turning
// parent share its world rotation and sit side by side in the visibility
// pass, so most turned sprites reuse those of the sprite before.
struct Turn {
  float degrees = 0, cs = 1, sn = 0;
};
thread_local Turn lastTurn;

}  // namespace

void SpriteRenderer::RefreshBounds(const SpriteFrame* f, unsigned long long pose) const {
  const Transform& t = entity().transform();
  Vec3 p = t.position(), s = t.lossyScale();
  const Vec2 sz = SizeWith(f);
  float w = sz.x * std::fabs(s.x), h = sz.y * std::fabs(s.y);
  Vec2 pivot = f ? f->pivot : Vec2{0.5f, 0.5f};
  bool mirrorX = (s.x < 0) != flipX, mirrorY = (s.y < 0) != flipY;
  float px = mirrorX ? 1 - pivot.x : pivot.x, py = mirrorY ? 1 - pivot.y : pivot.y;
  float rot = t.rotation();
  Vec2& min = boundsMin_;
  Vec2& max = boundsMax_;
  // Corner offsets from the pivot.
  const float x0 = -px * w, x1 = (1 - px) * w, y0 = -py * h, y1 = (1 - py) * h;
  if (rot == 0) {  // most sprites: the box itself
    min = {p.x + x0, p.y + y0};
    max = {p.x + x1, p.y + y1};
  } else {
    if (rot != lastTurn.degrees) {
      const float rad = rot * math::DEG2RAD;
      lastTurn = {rot, std::cos(rad), std::sin(rad)};
    }
    const float cs = lastTurn.cs, sn = lastTurn.sn;
    // A corner (cx, cy) turns to (cx·cs − cy·sn, cx·sn + cy·cs), as
    // math::Rotate turns it. Each rounded step is monotonic in its operands,
    // so the smallest and largest turned x and y are those of the corner that
    // takes the smaller or larger product on each side: the same floats as
    // turning all four corners, from eight products instead of sixteen. This
    // needs finite operands (a sum of them is finite only then; one that
    // overflows merely takes the slow way); with |cs|, |sn| <= 1 the products
    // are finite too.
    const bool finite = std::isfinite(p.x + p.y + x0 + x1 + y0 + y1 + cs + sn);
    const float xc0 = x0 * cs, xc1 = x1 * cs, xs0 = x0 * sn, xs1 = x1 * sn;
    const float yc0 = y0 * cs, yc1 = y1 * cs, ys0 = y0 * sn, ys1 = y1 * sn;
    if (finite) {
      min = {p.x + (std::min(xc0, xc1) - std::max(ys0, ys1)), p.y + (std::min(xs0, xs1) + std::min(yc0, yc1))};
      max = {p.x + (std::max(xc0, xc1) - std::min(ys0, ys1)), p.y + (std::max(xs0, xs1) + std::max(yc0, yc1))};
    } else {
      // Infinite or undefined values: each corner turned on its own, those
      // that come out undefined left out.
      const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
      min = {1e30f, 1e30f};
      max = {-1e30f, -1e30f};
      for (Vec2 c : corners) {
        const Vec2 r{c.x * cs - c.y * sn, c.x * sn + c.y * cs};
        min.x = std::min(min.x, p.x + r.x);
        min.y = std::min(min.y, p.y + r.y);
        max.x = std::max(max.x, p.x + r.x);
        max.y = std::max(max.y, p.y + r.y);
      }
    }
  }
  boundsPose_ = pose;
  boundsFrame_ = f;
  boundsSheets_ = SpriteSheets::generation();
  boundsDrawSize_ = BitCast<std::uint64_t>(drawSize);
  boundsFlipX_ = flipX;
  boundsFlipY_ = flipY;
}

}  // namespace engine
