#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParallaxLayer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/PixelFont.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

using Item = RenderSystem::DrawItem;

// The texture of the sheet drawn last: sprites in drawing order mostly come
// from the sheet before, and finding a texture by its image path hashes the path.
struct SheetTexture {
  const SpriteSheet* sheet = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_Texture* For(Renderer& r, const SpriteSheet* s) {
    // A null texture is remembered as well, so a run of sprites from one unreadable sheet asks the
    // renderer once.
    if (s != sheet) {
      sheet = s;
      texture = r.TextureForImage(s->imagePath);
    }
    return texture;
  }
};

// World → screen mapping of one camera's picture.
struct View {
  ViewRect world;
  SDL_FRect picture;  // screen pixels
  float k;            // screen pixels per world unit
  // Edges are rounded, not sizes, so neighbours that share a world edge share a pixel edge. With k
  // = 2.5, edges at 0, 1 and 2 land on 0, 3 and 5: widths 3 and 2, with no gap or overlap.
  float sx(float x) const { return std::round(picture.x + (x - world.min.x) * k); }
  float sy(float y) const { return std::round(picture.y + (world.max.y - y) * k); }
};

bool Draws(const Component& c) {
  return c.enabled && !c.entity().pendingDestroy() && c.entity().activeInHierarchy();
}

// Cameras that show something now, in scene order.
void LiveCameras(const Scene& scene, std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : scene.LiveComponentsOfType<Camera>())
    if (Draws(*c)) out.push_back(c);
}

void GatherItems(const Scene& scene, std::vector<Item>& items) {
  items.clear();
  for (SpriteRenderer* s : scene.LiveComponentsOfType<SpriteRenderer>())
    if (Draws(*s)) items.push_back({SortingLayers::Index(s->sortingLayerName), s->sortingOrder, 0, 0, s, nullptr});
  for (TilemapRenderer* t : scene.LiveComponentsOfType<TilemapRenderer>())
    if (Draws(*t)) items.push_back({SortingLayers::Index(t->sortingLayerName), t->sortingOrder, 0, 0, nullptr, t});
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    it.sceneIndex = (it.sprite ? it.sprite->entity() : it.tiles->entity()).sceneOrder();
    // The position before sorting is recorded here because std::sort may reorder equal items. As
    // the last key it makes the order fully determined, so an unchanged scene gives the same calls
    // and the same digest.
    it.gathered = i;
  }
  // Equal layer and order: scene order, and one entity's renderers in the
  // order of their lists (sprites before tile layers).
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.sceneIndex != b.sceneIndex) return a.sceneIndex < b.sceneIndex;
    return a.gathered < b.gathered;
  });
}

void DrawSprite(Renderer& r, const View& v, const SpriteRenderer& s, SheetTexture& sheets) {
  Vec2 bmin, bmax;
  s.WorldBounds(bmin, bmax);
  if (!v.world.Overlaps(bmin, bmax)) return;
  const Transform& t = s.transform();
  Vec3 p = t.position(), scale = t.lossyScale();
  const SpriteFrame* f = s.sprite.get();
  // An empty sprite reference draws nothing and gives no warning. A key that leads to no frame
  // goes on below, to a warning and a placeholder.
  if (s.sprite.empty()) return;
  SDL_Texture* tex = f ? sheets.For(r, f->sheet) : nullptr;
  if (!f) {
    std::string why;
    SpriteSheets::Find(s.sprite.key, &why);
    // The warning is keyed by the sprite, not the entity, so many entities with the same bad key
    // share one message.
    r.WarnOnce("sprite:" + s.sprite.key, "sprite renderer on '" + s.name() + "': " + why);
  }
  const Vec2 size = s.SizeWith(f);
  float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
  if (w <= 0 || h <= 0) return;
  // A negative scale and a flip cancel each other out. The pivot is mirrored along with the
  // picture: a pivot at 0.25 of a sprite 4 units wide becomes 0.75, so the left edge lies 3 units
  // left of the position instead of 1.
  bool mirrorX = (scale.x < 0) != s.flipX, mirrorY = (scale.y < 0) != s.flipY;
  Vec2 pivot = f ? f->pivot : Vec2{0.5f, 0.5f};
  float px = mirrorX ? 1 - pivot.x : pivot.x, py = mirrorY ? 1 - pivot.y : pivot.y;
  float left = p.x - px * w, bottom = p.y - py * h;
  float rot = t.rotation();
  SDL_FPoint pivotScreen{v.picture.x + (p.x - v.world.min.x) * v.k, v.picture.y + (v.world.max.y - p.y) * v.k};
  auto place = [&](float x0w, float y0w, float x1w, float y1w) {
    // The top edge in the world (y1w) gives the smaller screen y, so the two y values swap roles
    // and the height stays positive.
    float x0 = v.sx(x0w), x1 = v.sx(x1w), y0 = v.sy(y1w), y1 = v.sy(y0w);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  };
  int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
  auto draw = [&](const SDL_Rect& src, SDL_FRect dst) {
    // SDL takes the rotation centre relative to the destination's corner. Working it out per piece
    // makes all pieces of a tiled sprite turn about the one pivot, as a single picture. The angle
    // is negated because SDL turns clockwise for positive values.
    SDL_FPoint centre{pivotScreen.x - dst.x, pivotScreen.y - dst.y};
    if (tex) r.DrawTexture(tex, src, dst, s.color, -rot, &centre, static_cast<SDL_RendererFlip>(flip));
    else r.DrawPlaceholder(dst, -rot, &centre);
  };
  if (!f || !s.tiled) {
    draw(f ? SDL_Rect{f->x, f->y, f->w, f->h} : SDL_Rect{0, 0, 8, 8}, place(left, bottom, left + w, bottom + h));
    return;
  }
  // Tiled: repeat the frame from the unmirrored bottom-left corner; partial
  // pieces at the far edges show the frame's near part.
  Vec2 fs = f->worldSize();
  float tw = fs.x * std::fabs(scale.x), th = fs.y * std::fabs(scale.y);
  if (tw <= 0 || th <= 0) return;
  // The small allowance keeps rounding noise from adding an empty column: w / tw = 3.00001 still
  // gives 3. A width of 2.5 tiles also gives 3, and the last piece then covers 2 to 2.5 and takes
  // 8 pixels of a 16-pixel frame.
  int cols = static_cast<int>(std::ceil(w / tw - 1e-4f)), rows = static_cast<int>(std::ceil(h / th - 1e-4f));
  // The product is taken in 64 bits because 50000 by 50000 pieces would already overflow a 32-bit
  // int.
  if (static_cast<long long>(cols) * rows > 100000) return;  // absurd sizes: nothing sensible to draw
  for (int j = 0; j < rows; ++j) {
    float ly0 = j * th, ly1 = std::min(h, ly0 + th);
    int srcH = std::max(1, static_cast<int>(std::lround(f->h * (ly1 - ly0) / th)));
    for (int i = 0; i < cols; ++i) {
      float lx0 = i * tw, lx1 = std::min(w, lx0 + tw);
      int srcW = std::max(1, static_cast<int>(std::lround(f->w * (lx1 - lx0) / tw)));
      // Frame pixels are y down: a partial row keeps the frame's bottom part.
      SDL_Rect src{f->x, f->y + f->h - srcH, srcW, srcH};
      // Mirroring also reverses the layout. With left = 0, w = 2.5 and tw = 1, the first piece
      // covers 1.5 to 2.5 and the half piece ends up at 0 to 0.5.
      float wx0 = mirrorX ? left + w - lx1 : left + lx0, wx1 = mirrorX ? left + w - lx0 : left + lx1;
      float wy0 = mirrorY ? bottom + h - ly1 : bottom + ly0, wy1 = mirrorY ? bottom + h - ly0 : bottom + ly1;
      draw(src, place(wx0, wy0, wx1, wy1));
    }
  }
}

void DrawTiles(Renderer& r, const View& v, const TilemapRenderer& m) {
  if (m.width() <= 0 || m.height() <= 0) return;
  Vec3 o = m.transform().position();
  int W = m.width(), H = m.height();
  // Only cells near the view are visited. With the map at x = 0 and a view starting at 3.4, c0 is
  // 2, one column before the first visible cell, which lets a tile wider than one unit reach in
  // from the left.
  int c0 = std::max(0, static_cast<int>(std::floor(v.world.min.x - o.x)) - 1);
  int c1 = std::min(W - 1, static_cast<int>(std::ceil(v.world.max.x - o.x)));
  // Row 0 is the top of the map, so the view's upper edge sets the first row. For H = 10 at y = 0
  // and a view from y = 2 to 6, the rows run from 3 to 8.
  int r0 = std::max(0, static_cast<int>(std::floor(o.y + H - v.world.max.y)) - 1);
  int r1 = std::min(H - 1, static_cast<int>(std::ceil(o.y + H - v.world.min.y)));
  const auto& gids = m.gids();
  const TilesetInfo* lastSet = nullptr;
  SDL_Texture* tex = nullptr;
  for (int row = r0; row <= r1; ++row) {
    for (int col = c0; col <= c1; ++col) {
      unsigned raw = static_cast<unsigned>(gids[static_cast<size_t>(row) * W + col]);
      // The flip flags share the number with the tile id and must be masked off before the tileset
      // lookup. What then leaves 0 is an empty cell.
      int gid = static_cast<int>(raw & ~(TilemapRenderer::FLIP_H | TilemapRenderer::FLIP_V | TilemapRenderer::FLIP_D));
      if (gid <= 0) continue;
      const TilesetInfo* ts = m.TilesetFor(gid);
      if (!ts || ts->columns <= 0) continue;
      if (ts != lastSet) {
        lastSet = ts;
        // Maps outside the data folder (--scene-file) name their tileset images by absolute path.
        tex = r.TextureForImage(ts->image.starts_with('/') ? ts->image : Assets::Path(ts->image));
      }
      int local = gid - ts->firstGid;
      // Tiles are numbered along the rows of the image. With firstGid 1 and 8 columns, gid 11 is
      // local 10: column 2, row 1. For 16-pixel tiles with spacing 1 and no margin, that is pixel
      // (34, 17).
      SDL_Rect src{ts->margin + (local % ts->columns) * (ts->tileWidth + ts->spacing),
                   ts->margin + (local / ts->columns) * (ts->tileHeight + ts->spacing), ts->tileWidth, ts->tileHeight};
      float x0w = o.x + col, y0w = o.y + (H - row - 1);
      float x1w = x0w + ts->tileWidth / RenderSettings::PIXELS_PER_UNIT, y1w = y0w + ts->tileHeight / RenderSettings::PIXELS_PER_UNIT;
      float x0 = v.sx(x0w), x1 = v.sx(x1w), y0 = v.sy(y1w), y1 = v.sy(y0w);
      SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
      int flip = ((raw & TilemapRenderer::FLIP_H) ? SDL_FLIP_HORIZONTAL : 0) | ((raw & TilemapRenderer::FLIP_V) ? SDL_FLIP_VERTICAL : 0);
      if (tex) r.DrawTexture(tex, src, dst, m.color, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      else r.DrawPlaceholder(dst);
    }
  }
}

// The background pictures, farthest first, for a camera centred on `camera`
// (`shifted` false: as they lie in the map, for the whole-map picture).
void DrawParallax(const Scene& scene, Renderer& r, const View& v, Vec2 camera, bool shifted) {
  for (ParallaxLayer* p : scene.LiveComponentsOfType<ParallaxLayer>()) {
    if (!Draws(*p) || p->image().empty() || p->size.x <= 0 || p->size.y <= 0) continue;
    const std::string path = p->image().starts_with('/') ? p->image() : Assets::Path(p->image());
    SDL_Texture* tex = r.TextureForImage(path);
    if (!tex) continue;
    const Vec2 at = shifted ? p->ShiftedTopLeft(camera) : p->topLeft;
    const float w = p->size.x, h = p->size.y;
    float x = at.x;
    if (p->repeatX) x = at.x + std::floor((v.world.min.x - at.x) / w) * w;
    const SDL_Rect src{0, 0, static_cast<int>(std::lround(w * RenderSettings::PIXELS_PER_UNIT)),
                       static_cast<int>(std::lround(h * RenderSettings::PIXELS_PER_UNIT))};
    // Drawn one texel to a pixel (the world at art resolution), the picture
    // can be drawn as its visible parts only: a wholly transparent texel
    // leaves the pixel under it as it is, and the parts sample the same
    // texels as the whole. Most of a picture is sky, and a software
    // rasteriser pays for every pixel a draw covers.
    const std::vector<SDL_Rect>* parts = r.digesting() ? nullptr : r.VisibleParts(path);
    for (int n = 0; n < 4096 && x < v.world.max.x; ++n, x += w) {
      if (x + w > v.world.min.x && at.y > v.world.min.y && at.y - h < v.world.max.y) {
        const float x0 = v.sx(x), x1 = v.sx(x + w), y0 = v.sy(at.y), y1 = v.sy(at.y - h);
        if (parts && x1 - x0 == static_cast<float>(src.w) && y1 - y0 == static_cast<float>(src.h)) {
          for (SDL_Rect part : *parts) {
            if (!SDL_IntersectRect(&part, &src, &part)) continue;
            const SDL_FRect d{x0 + part.x, y0 + part.y, static_cast<float>(part.w), static_cast<float>(part.h)};
            if (d.x >= v.picture.x + v.picture.w || d.x + d.w <= v.picture.x || d.y >= v.picture.y + v.picture.h ||
                d.y + d.h <= v.picture.y)
              continue;
            r.DrawTexture(tex, part, d, p->color);
          }
        } else {
          r.DrawTexture(tex, src, SDL_FRect{x0, y0, x1 - x0, y1 - y0}, p->color);
        }
      }
      if (!p->repeatX) break;
    }
  }
}

}  // namespace

void RenderSystem::Render() {
  UpdateVisibility();
  drewFrame_ = false;
  if (!renderer_ || !drawEnabled_) return;
  bool gathered = false;
  if (skipUnchanged_) {
    const bool look = redraw_ || lookNow_ || stillFrames_ < kStillFrames || stillFrames_ % kLookEvery == 0;
    lookNow_ = false;
    if (!look) {
      Still();
      return;
    }
    renderer_->BeginDigest();
    DrawFrame(true);
    gathered = true;
    const unsigned long long digest = renderer_->EndDigest();
    if (!redraw_ && digest == shownDigest_) {  // the picture on screen is still right
      Still();
      return;
    }
    shownDigest_ = digest;
    redraw_ = false;
    stillFrames_ = 0;
  }
  DrawFrame(!gathered);
  drewFrame_ = true;
}

void RenderSystem::UpdateVisibility() {
  LiveCameras(scene_, cameras_);
  views_.clear();
  for (Camera* c : cameras_) views_.push_back(c->viewRect());
  left_.clear();
  const ViewRect* const viewsBegin = views_.data();
  const ViewRect* const viewsEnd = viewsBegin + views_.size();
  // One entity's sprites sit side by side in the list. An entity was seen when
  // one of its sprites was; what stopped drawing (disabled, deactivated,
  // destroyed) is forgotten silently.
  const auto& sprites = scene_.ComponentsOfType<SpriteRenderer>();
  SpriteRenderer* const* it = sprites.data();
  SpriteRenderer* const* const end = it + sprites.size();
  while (it != end) {
    Entity& e = (*it)->entity();
    const bool live = !e.pendingDestroy() && e.activeInHierarchy();
    bool wasSeen = false, hasSprite = false, visible = false;
    do {
      SpriteRenderer& s = **it;
      wasSeen |= s.visible_;
      bool seen = false;
      if (live && s.enabled) {
        hasSprite = true;
        Vec2 bmin, bmax;
        s.WorldBounds(bmin, bmax);
        for (const ViewRect* v = viewsBegin; v != viewsEnd && !seen; ++v) seen = v->Overlaps(bmin, bmax);
      }
      s.visible_ = seen;
      visible |= seen;
    } while (++it != end && &(*it)->entity() == &e);
    if (hasSprite && wasSeen && !visible) left_.emplace_back(&e);
  }
  // Handlers run only after the scan, since one may destroy entities or change the lists being
  // walked. For the same reason the targets are copied before the first call.
  for (EntityRef& alive : left_) {
    if (!alive) continue;
    std::vector<Behaviour*> targets;
    for (auto& c : alive->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled) targets.push_back(b);
    for (Behaviour* b : targets) {
      // The entity is tested before the behaviour, because the pointer may not be followed once
      // the entity that owned it is gone.
      if (!alive || !b->IsAlive()) break;
      scene_.Invoke(*b, "OnBecameInvisible", [b] { b->OnBecameInvisible(); });
    }
  }
  left_.clear();
}

void RenderSystem::BeforeSceneClear() {
  // Entities that survive the load start unseen in the new scene.
  for (SpriteRenderer* s : scene_.ComponentsOfType<SpriteRenderer>()) s->visible_ = false;
  // The items point at components that the clear may free.
  items_.clear();
}

void RenderSystem::Draw() { DrawFrame(true); }

void RenderSystem::DrawFrame(bool gather) {
  Renderer& r = *renderer_;
  const bool digest = r.digesting();
  SDL_Rect vp = r.Viewport();
  SDL_Point out = r.outputSize();
  // A camera whose picture fills the whole output paints every pixel itself.
  bool fills = false;
  if (vp.x == 0 && vp.y == 0 && vp.w == out.x && vp.h == out.y)
    if (Camera* c = Camera::main(scene_)) {
      float h = 2 * c->orthographicSize;
      fills = std::fabs(Renderer::ArtScale(vp, h) * h * RenderSettings::PIXELS_PER_UNIT - vp.h) < 0.5f;
    }
  r.BeginFrame(!fills);
  if (gather) GatherItems(scene_, items_);
  LiveCameras(scene_, cameras_);
  const bool anyCamera = !cameras_.empty();
  for (Camera* cam : cameras_) {
    View v;
    v.world = cam->viewRect();
    float viewH = v.world.max.y - v.world.min.y, viewW = v.world.max.x - v.world.min.x;
    float scale = Renderer::ArtScale(vp, viewH);
    float pw = std::round(viewW * RenderSettings::PIXELS_PER_UNIT * scale);
    float ph = std::round(viewH * RenderSettings::PIXELS_PER_UNIT * scale);
    SDL_FRect picture{std::round(vp.x + (vp.w - pw) / 2), std::round(vp.y + (vp.h - ph) / 2), pw, ph};
    cam->SetPixelRect({static_cast<int>(picture.x), static_cast<int>(picture.y), static_cast<int>(pw), static_cast<int>(ph)});
    // The world is drawn at art resolution, then scaled up once: every art
    // pixel lands on the same number of screen pixels, and a software
    // renderer touches far fewer pixels.
    int artW = std::max(1, static_cast<int>(std::ceil(viewW * RenderSettings::PIXELS_PER_UNIT - 1e-3f)));
    int artH = std::max(1, static_cast<int>(std::ceil(viewH * RenderSettings::PIXELS_PER_UNIT - 1e-3f)));
    // A digest only needs the same calls for the same picture: it draws without the target.
    SDL_Texture* target = (!digest && artW <= 4096 && artH <= 4096) ? r.WorldTarget(artW, artH) : nullptr;
    if (target && SDL_SetRenderTarget(r.sdl(), target) == 0) {
      v.k = RenderSettings::PIXELS_PER_UNIT;
      v.picture = {0, 0, static_cast<float>(artW), static_cast<float>(artH)};
      SDL_Rect area{0, 0, artW, artH};
      SDL_RenderSetClipRect(r.sdl(), &area);
    } else {
      target = nullptr;
      v.k = RenderSettings::PIXELS_PER_UNIT * scale;
      v.picture = picture;
      SDL_Rect clip{static_cast<int>(picture.x), static_cast<int>(picture.y), static_cast<int>(pw), static_cast<int>(ph)};
      if (!digest) SDL_RenderSetClipRect(r.sdl(), &clip);
    }
    Color bg = cam->backgroundColor;
    bg.a = 1;
    r.FillRect(v.picture, bg);
    const Vec3 camAt = cam->transform().position();
    DrawParallax(scene_, r, v, {camAt.x, camAt.y}, true);
    SheetTexture sheets;
    for (const Item& it : items_) {
      if (it.sprite) DrawSprite(r, v, *it.sprite, sheets);
      else DrawTiles(r, v, *it.tiles);
    }
    if (!digest) SDL_RenderSetClipRect(r.sdl(), nullptr);
    if (target) {
      SDL_SetRenderTarget(r.sdl(), nullptr);
      // The last column and row may be partly outside the view: show the exact share.
      float sw = viewW * RenderSettings::PIXELS_PER_UNIT, sh = viewH * RenderSettings::PIXELS_PER_UNIT;
      SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(sw))), std::max(1, static_cast<int>(std::lround(sh)))};
      SDL_RenderCopyF(r.sdl(), target, &src, &picture);
    }
  }
  if (!anyCamera) r.FillRect({float(vp.x), float(vp.y), float(vp.w), float(vp.h)}, {0.08f, 0.08f, 0.1f, 1});
  if (!digest) SDL_RenderSetClipRect(r.sdl(), &vp);
  UiSystem* ui = scene_.GetSystem<UiSystem>();
  if (ui) ui->UpdateLayout();
  else {
    for (Canvas* c : scene_.ComponentsOfType<Canvas>())
      if (c->entity().activeInHierarchy()) c->SetScreenRect({vp.x, vp.y, vp.w, vp.h});
  }
  UiRenderer::Draw(scene_, r, ui);
  DrawOverlay();
  if (!digest) SDL_RenderSetClipRect(r.sdl(), nullptr);
}

namespace {
// The panels' frame sprite and its border in sprite pixels (as the panels' Images set it).
const char* const PANEL_SPRITE = "ui/panel";
constexpr int PANEL_SLICE = 6;
}  // namespace

void RenderSystem::DrawOverlay() {
  if (!overlay_) return;
  OverlayState o;
  try {
    o = overlay_();
  } catch (const std::exception& ex) {
    Log::Errorf("overlay failed: {}", ex.what());
    return;
  }
  Renderer& r = *renderer_;
  const PixelFont& font = PixelFont::Default();
  for (const OverlayPiece& p : LayOutOverlay(o, r.Viewport())) {
    if (!p.text.empty()) {
      font.Draw(r, p.text, p.box, TextAlignment::MiddleCenter, p.scale, p.ink);
      continue;
    }
    if (!p.sprite.empty()) {
      UiRenderer::DrawFrame(r, p.sprite, PANEL_SLICE, p.border, p.box, p.fill);
      continue;
    }
    r.FillRect(p.box, p.fill);
    if (p.outline > 0) r.OutlineRect(p.box, p.ink, p.outline);
  }
}

std::vector<OverlayPiece> LayOutOverlay(const OverlayState& o, const SDL_Rect& vp) {
  std::vector<OverlayPiece> out;
  const PixelFont& font = PixelFont::Default();
  const float unit = vp.h / 720.0f;  // one reference pixel
  auto plate = [&](const std::string& name, SDL_FRect box, Color fill, Color ink, float outline) {
    OverlayPiece p;
    p.name = name;
    p.box = box;
    p.content = {box.x + outline, box.y + outline, box.w - 2 * outline, box.h - 2 * outline};
    p.fill = fill;
    p.ink = ink;
    p.outline = outline;
    out.push_back(p);
    return p.content;
  };
  // A text fitted into `box`, shrunk where its font size would run past it.
  auto text = [&](const std::string& name, const std::string& parent, SDL_FRect box, const std::string& t, float size,
                  Color ink) {
    OverlayPiece p;
    p.name = name;
    p.parent = parent;
    p.box = box;
    p.text = t;
    p.ink = ink;
    p.scale = font.FitScale(t, size * unit, box.w, box.h);
    p.textRect = font.BlockRect(t, box, TextAlignment::MiddleCenter, p.scale);
    out.push_back(p);
  };
  auto inset = [](SDL_FRect r, float dx, float dy) { return SDL_FRect{r.x + dx, r.y + dy, r.w - 2 * dx, r.h - 2 * dy}; };
  // A frame in the look of the game's panels: the panel sprite in nine
  // pieces, its border whole screen pixels `slicePixel` reference pixels each.
  auto frame = [&](const std::string& name, SDL_FRect box, float slicePixel, Color tint) {
    const float k = std::max(1.0f, std::round(slicePixel * unit));
    const float b = std::min(PANEL_SLICE * k, std::min(box.w, box.h) / 2);
    plate(name, box, tint, {}, 0);
    OverlayPiece& p = out.back();
    p.content = {box.x + b, box.y + b, box.w - 2 * b, box.h - 2 * b};
    p.sprite = PANEL_SPRITE;
    p.border = b;
    return p.content;
  };
  if (o.cardShowing) {
    SDL_FRect all{float(vp.x), float(vp.y), float(vp.w), float(vp.h)};
    plate("Advert Screen", all, {0, 0, 0, 0.6f}, {}, 0);
    SDL_FRect panel{std::round(all.x + 160 * unit), std::round(all.y + 80 * unit), std::round(all.w - 320 * unit),
                    std::round(all.h - 160 * unit)};
    SDL_FRect inside = frame("Advert Card", panel, 2, Color::White());
    // The message above the card's bottom row, clear of its frame.
    SDL_FRect message{inside.x, inside.y, inside.w, inside.h - 100 * unit};
    text("Advert Card/Text", "Advert Card", inset(message, 24 * unit, 16 * unit), o.cardText, 28, Color::White());
    if (!o.cardIsVideo) {
      SDL_FRect hint{inside.x, panel.y + panel.h - 90 * unit, inside.w, 50 * unit};
      // A phone is tapped, a desktop clicked.
      text("Advert Card/Hint", "Advert Card", inset(hint, 24 * unit, 8 * unit),
           o.touch ? "TAP TO CONTINUE" : "CLICK TO CONTINUE", 24, {1, 0.85f, 0.2f, 1});
    } else {
      CardButtons buttons = CardButtonRects(vp);
      auto button = [&](const std::string& name, const SDL_FRect& box, const std::string& label, bool live) {
        // A button that cannot be pressed yet is dimmed like the panels' disabled buttons.
        const Color tint = live ? Color::White() : Color{0.78f, 0.78f, 0.78f, 0.5f};
        SDL_FRect in = frame(name, box, 1, tint);
        text(name + "/Text", name, inset(in, 6 * unit, 4 * unit), label, 24, live ? Color::White() : tint);
      };
      // The keys that press them mean nothing on a touch screen.
      button("Advert Card/Skip", buttons.skip, o.touch ? "SKIP" : "SKIP (ESC)", true);
      if (o.cardCountdown > 0.0f)
        button("Advert Card/Close", buttons.close, fmt::format("CLOSE IN {}", static_cast<int>(std::ceil(o.cardCountdown))),
               false);
      else
        button("Advert Card/Close", buttons.close, o.touch ? "CLOSE" : "CLOSE (ENTER)", true);
    }
  }
  if (!o.notice.empty()) {
    // A plate just wide enough, at the top in the middle: the screens keep
    // their buttons at the bottom and in the corners, so it covers none.
    int textW = 0, lines = 1;
    font.Measure(o.notice, textW, lines);
    const float scale = font.FitScale(o.notice, 16 * unit, vp.w - 32 * unit, 20 * unit);
    const float w = std::min(float(vp.w), std::ceil(std::max(textW * scale + 32 * unit, 160 * unit)) + 2);
    SDL_FRect bar{std::round(vp.x + (vp.w - w) / 2), std::round(vp.y + 2 * unit), w, std::round(28 * unit)};
    plate("Notice", bar, {0, 0, 0, 0.7f}, {}, 0);
    text("Notice/Text", "Notice", inset(bar, 16 * unit, 4 * unit), o.notice, 16, Color::White());
  }
  return out;
}

CardButtons CardButtonRects(const SDL_Rect& vp) {
  // Below the card's text, inside its panel (see LayOutOverlay), 24 apart
  // like the panels' buttons.
  float unit = vp.h / 720.0f;
  float w = std::round(280 * unit), h = std::round(64 * unit);
  float y = std::round(vp.y + vp.h - 80 * unit - 28 * unit - h);
  float cx = vp.x + vp.w / 2.0f;
  return {SDL_FRect{std::round(cx - w - 12 * unit), y, w, h}, SDL_FRect{std::round(cx + 12 * unit), y, w, h}};
}

void DrawWorldPicture(const Scene& scene, Renderer& r, const ViewRect& world, Color background) {
  const SDL_Point out = r.outputSize();
  View v;
  v.world = world;
  v.picture = {0, 0, static_cast<float>(out.x), static_cast<float>(out.y)};
  v.k = out.x / std::max(1e-3f, world.max.x - world.min.x);
  r.BeginFrame(true);
  background.a = 1;
  r.FillRect(v.picture, background);
  DrawParallax(scene, r, v, {}, false);
  std::vector<Item> items;
  GatherItems(scene, items);
  SheetTexture sheets;
  for (const Item& it : items) {
    if (it.sprite) DrawSprite(r, v, *it.sprite, sheets);
    else DrawTiles(r, v, *it.tiles);
  }
}

void AddRenderSystem(Scene& scene, Renderer* renderer) {
  // A repeated call for the same scene only swaps the renderer and never adds a second system.
  if (auto* ui = scene.GetSystem<UiSystem>()) ui->SetRenderer(renderer);
  else scene.AddSystem(std::make_unique<UiSystem>(scene, renderer));
  if (auto* rs = scene.GetSystem<RenderSystem>()) rs->SetRenderer(renderer);
  else scene.AddSystem(std::make_unique<RenderSystem>(scene, renderer));
}

}  // namespace engine
