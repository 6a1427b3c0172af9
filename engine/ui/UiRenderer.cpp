/*
 * Draws the canvases of a scene, entity by entity in the order UiSystem gives, and offers the same
 * placement sums to code that needs to know where text or a frame's inside ends up. Layout comes
 * from RectTransform in screen pixels, while font sizes and frame borders are scaled here from
 * reference pixels. For one entity the image goes first, then its text, then the selection
 * outline, so each lies over the one before. A sprite that can't be drawn shows a placeholder
 * instead of stopping the pass.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PixelFont.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Tints of a button's graphic by state (multiplied with the image's colour).
constexpr Color DISABLED_TINT{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color PRESSED_TINT{0.78f, 0.78f, 0.78f, 1};
constexpr Color SELECTED_OUTLINE{1, 0.85f, 0.2f, 1};

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Nine pieces of the sprite: corners as they are, edges stretched along
// their side, the middle over the rest. `b` is the border in screen pixels.
void DrawSliced(Renderer& r, SDL_Texture* tex, const SpriteFrame& f, int border, const SDL_FRect& box, float b,
                Color color) {
  // Limits the border to half the sprite, so the source pieces can't overlap: a border of 12 on a
  // 16-pixel sprite becomes 8 and leaves no middle. The caller must likewise keep b within half
  // the box.
  border = std::min(border, std::min(f.w, f.h) / 2);
  const int sx[4] = {f.x, f.x + border, f.x + f.w - border, f.x + f.w};
  const int sy[4] = {f.y, f.y + border, f.y + f.h - border, f.y + f.h};
  const float dx[4] = {box.x, box.x + b, box.x + box.w - b, box.x + box.w};
  const float dy[4] = {box.y, box.y + b, box.y + box.h - b, box.y + box.h};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // Pieces without area are skipped, such as the middle when two borders fill the box.
      if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) r.DrawTexture(tex, src, dst, color);
    }
}

void DrawImage(Renderer& r, const Image& img, SDL_FRect box, Color tint, float pixelsPerReference) {
  Color color = Mul(img.color, tint);
  if (img.sprite.empty()) {
    r.FillRect(box, color);
    return;
  }
  const SpriteFrame* f = img.sprite.get();
  SDL_Texture* tex = f ? r.TextureForImage(f->sheet->imagePath) : nullptr;
  // The warning is keyed by the sprite, not the image, so images sharing a bad key share one
  // warning key.
  if (!f) {
    std::string why;
    SpriteSheets::Find(img.sprite.key, &why);
    r.WarnOnce("sprite:" + img.sprite.key, "image '" + img.name() + "': " + why);
  }
  if (img.preserveAspect && f) {
    float fa = static_cast<float>(f->w) / f->h, ba = box.w / std::max(1.0f, box.h);
    // The wider shape decides which side is kept. A 32 by 16 sprite in a 100 by 100 box has fa = 2
    // > 1, so it keeps the width, gets height 50 and moves 25 down.
    if (fa > ba) {
      float h = box.w / fa;
      box = {box.x, std::round(box.y + (box.h - h) / 2), box.w, std::round(h)};
    } else {
      float w = box.h * fa;
      box = {std::round(box.x + (box.w - w) / 2), box.y, std::round(w), box.h};
    }
  }
  if (!tex) {
    r.DrawPlaceholder(box);
    return;
  }
  // preserveAspect wins over slicing: with both set, the whole sprite is stretched evenly.
  if (img.sliceBorder > 0 && !img.preserveAspect) {
    DrawSliced(r, tex, *f, img.sliceBorder, box, img.BorderPixels(pixelsPerReference, box.w, box.h), color);
    return;
  }
  r.DrawTexture(tex, {f->x, f->y, f->w, f->h}, box, color);
}

// Screen pixels per reference pixel of an element: its canvas's factor times
// the scales above it.
Vec2 PixelsPerReference(const Entity& e) {
  const Canvas* c = RectTransform::CanvasOf(e);
  const Vec2 k = RectTransform::ScaleOf(e);
  const float f = c ? c->scaleFactor() : 1.0f;
  return {f * k.x, f * k.y};
}

}  // namespace

UiRenderer::TextPlacement UiRenderer::PlaceText(const Entity& e, const Text& t) {
  const PixelFont& font = PixelFont::Default();
  const SDL_FRect box = RectTransform::ScreenRectOf(e);
  TextPlacement p;
  // Only the vertical factor sizes the glyphs, so an element scaled unevenly gets undistorted
  // text; the horizontal scale counts through the box width alone.
  p.scale = font.FitScale(t.text, t.fontSize * PixelsPerReference(e).y, box.w, box.h);
  p.rect = font.BlockRect(t.text, box, t.alignment, p.scale);
  return p;
}

// Without an enabled sliced image this is the element's whole rectangle.
SDL_FRect UiRenderer::ContentRect(const Entity& e) {
  SDL_FRect box = RectTransform::ScreenRectOf(e);
  const auto* img = e.GetComponent<Image>();
  if (!img || !img->enabled || img->sliceBorder <= 0) return box;
  // For a border of 4, a slicePixel of 2 and 1.3 screen pixels per reference pixel, 2.6 rounds to
  // 3, so the inset is 12 on each side. This uses the same call as drawing, but DrawImage ignores
  // the border when preserveAspect is set.
  const float b = img->BorderPixels(PixelsPerReference(e).y, box.w, box.h);
  return {box.x + b, box.y + b, box.w - 2 * b, box.h - 2 * b};
}

// Draws a frame without an Image component. borderPixels is used as given, so the caller does the
// rounding and limiting that Image::BorderPixels does.
void UiRenderer::DrawFrame(Renderer& r, const std::string& spriteKey, int sliceBorder, float borderPixels,
                           const SDL_FRect& box, Color tint) {
  std::string why;
  const SpriteFrame* f = SpriteSheets::Find(spriteKey, &why);
  SDL_Texture* tex = f ? r.TextureForImage(f->sheet->imagePath) : nullptr;
  if (!f) r.WarnOnce("sprite:" + spriteKey, "frame '" + spriteKey + "': " + why);
  if (!tex) {
    r.DrawPlaceholder(box);
    return;
  }
  DrawSliced(r, tex, *f, sliceBorder, box, borderPixels, tint);
}

void UiRenderer::Draw(const Scene& scene, Renderer& r, const UiSystem* ui) {
  const PixelFont& font = PixelFont::Default();
  Entity* selected = EventSystem::currentSelected();
  for (Canvas* canvas : UiSystem::RootCanvases(scene)) {
    auto order = UiSystem::DrawOrder(*canvas);
    // Which button each graphic shows the state of.
    std::unordered_map<const Image*, const Button*> owners;
    // Needs its own pass before drawing, because a button's image may belong to an entity drawn
    // earlier than the button. If two enabled buttons share an image, the later one in the order
    // sets its tint.
    for (Entity* e : order)
      if (auto* b = e->GetComponent<Button>(); b && b->enabled)
        if (Image* i = b->image()) owners[i] = b;
    for (Entity* e : order) {
      if (!RectTransform::IsShown(*e)) continue;  // scaled to nothing, and its children with it
      Rect rect = RectTransform::RectOf(*e);
      SDL_FRect box = RectTransform::ToScreen(*canvas, rect);
      if (auto* img = e->GetComponent<Image>(); img && img->enabled) {
        Color tint = Color::White();
        if (auto it = owners.find(img); it != owners.end()) {
          // Disabled is tested first, so it outranks pressed.
          if (!it->second->interactable) tint = DISABLED_TINT;
          else if (ui && ui->pressedButton() == it->second) tint = PRESSED_TINT;
        }
        DrawImage(r, *img, box, tint, PixelsPerReference(*e).y);
      }
      if (auto* t = e->GetComponent<Text>(); t && t->enabled && !t->text.empty()) {
        font.Draw(r, t->text, box, t->alignment, PlaceText(*e, *t).scale, t->color);
      }
      // The outline shows only while navigating. It is drawn with its entity, so entities later in
      // the order can cover it.
      if (e == selected && EventSystem::navigating())
        if (auto* b = e->GetComponent<Button>(); b && b->IsInteractable())
          r.OutlineRect(box, SELECTED_OUTLINE, std::max(2.0f, std::round(2 * canvas->scaleFactor())));
    }
  }
}

}  // namespace engine
