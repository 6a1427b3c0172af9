/*
 * Paints each root canvas in two passes over its draw order. The first notes which button owns
 * which image, because a button's graphic may sit on another entity; the second draws image, text
 * and selection outline per element. Rectangles come from the layout in canvas units and are
 * turned into output pixels just before drawing. Nothing here changes the layout.
 */
#include "engine/ui/UiRenderer.h"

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

// Flips y and rounds the edges rather than the size, so elements sharing an edge meet without a
// gap. At scale 1, x 10.4 and width 10.2 give edges 10 and 21, so width 11.
SDL_FRect ToScreen(const Canvas& c, const Rect& r) {
  Canvas::ScreenRect s = c.screenRect();
  float k = c.scaleFactor();
  float x0 = std::round(s.x + r.x * k), x1 = std::round(s.x + (r.x + r.width) * k);
  float y0 = std::round(s.y + s.h - (r.y + r.height) * k), y1 = std::round(s.y + s.h - r.y * k);
  return {x0, y0, x1 - x0, y1 - y0};
}

void DrawImage(Renderer& r, const Image& img, SDL_FRect box, Color tint) {
  Color color = Mul(img.color, tint);
  // An image without a sprite key is a plain coloured box.
  if (img.sprite.empty()) {
    r.FillRect(box, color);
    return;
  }
  const SpriteFrame* f = img.sprite.get();
  SDL_Texture* tex = f ? r.TextureForImage(f->sheet->imagePath) : nullptr;
  // A key that finds no frame is reported once per key; the texture is null then, so the
  // placeholder is drawn below.
  if (!f) {
    std::string why;
    SpriteSheets::Find(img.sprite.key, &why);
    r.WarnOnce("sprite:" + img.sprite.key, "image '" + img.name() + "': " + why);
  }
  if (img.preserveAspect && f) {
    // Fits the frame inside the box and centres it: a 64×32 frame in a 100×100 box has ratio 2
    // against 1, so it becomes 100×50, moved 25 down.
    float fa = static_cast<float>(f->w) / f->h, ba = box.w / std::max(1.0f, box.h);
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
  r.DrawTexture(tex, {f->x, f->y, f->w, f->h}, box, color);
}

}  // namespace

void UiRenderer::Draw(const Scene& scene, Renderer& r, const UiSystem* ui) {
  const PixelFont& font = PixelFont::Default();
  Entity* selected = EventSystem::currentSelected();
  for (Canvas* canvas : UiSystem::RootCanvases(scene)) {
    auto order = UiSystem::DrawOrder(*canvas);
    // Which button each graphic shows the state of.
    std::unordered_map<const Image*, const Button*> owners;
    // If two enabled buttons share an image, the later one in draw order decides its tint.
    for (Entity* e : order)
      if (auto* b = e->GetComponent<Button>(); b && b->enabled)
        if (Image* i = b->image()) owners[i] = b;
    for (Entity* e : order) {
      if (!RectTransform::IsShown(*e)) continue;  // scaled to nothing, and its children with it
      Rect rect = RectTransform::RectOf(*e);
      SDL_FRect box = ToScreen(*canvas, rect);
      if (auto* img = e->GetComponent<Image>(); img && img->enabled) {
        Color tint = Color::White();
        if (auto it = owners.find(img); it != owners.end()) {
          // Disabled is tested first, so it wins over pressed.
          if (!it->second->interactable) tint = DISABLED_TINT;
          else if (ui && ui->pressedButton() == it->second) tint = PRESSED_TINT;
        }
        DrawImage(r, *img, box, tint);
      }
      if (auto* t = e->GetComponent<Text>(); t && t->enabled && !t->text.empty()) {
        // Size 14 on a canvas scaled by 2, in an element scaled by 0.5, asks the font for 14
        // output pixels.
        float scale = font.ScaleFor(t->fontSize * canvas->scaleFactor() * RectTransform::ScaleOf(*e).y);
        font.Draw(r, t->text, box, t->alignment, scale, t->color);
      }
      // The outline appears only during key or pad navigation. It is drawn with its element, so
      // later elements can cover it.
      if (e == selected && EventSystem::navigating())
        if (auto* b = e->GetComponent<Button>(); b && b->IsInteractable())
          r.OutlineRect(box, SELECTED_OUTLINE, std::max(2.0f, std::round(2 * canvas->scaleFactor())));
    }
  }
}

}  // namespace engine
