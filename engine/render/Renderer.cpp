#include "engine/render/Renderer.h"

#include "engine/core/Files.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {

// Clamping comes first so the cast to a byte cannot wrap: 1.5 gives 255, and 0.5 gives 127.5,
// rounded to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(math::Clamp01(v) * 255.0f)); }

// Mesa's software rasteriser (llvmpipe) shares every frame out among as many
// threads as there are processors. The world is drawn at art resolution and
// scaled up once, so a frame is a few million pixels at most, and waking a
// dozen threads for each batch of it costs more than they save: a running
// level in a 1280 × 720 window took 13–15 % of a core with 15 threads and 8 %
// with one. One thread for screens up to 1920 × 1080, two for larger ones (a
// full-screen frame must still be done well within its time). A number the
// user set is kept, and other drivers do not read it. It is read when the
// first GL context is made, so it is set before the window and taken away
// once the renderer is made (programs the game starts do not inherit it).
// True when it was set here.
bool LimitSoftwareRasterThreads() {
  if (SDL_getenv("LP_NUM_THREADS")) return false;
  long long largest = 0;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(i, &mode) == 0) largest = std::max(largest, static_cast<long long>(mode.w) * mode.h);
  }
  return SDL_setenv("LP_NUM_THREADS", largest <= 1920LL * 1080 ? "1" : "2", 0) == 0;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateWindowed(const WindowOptions& o, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("cannot start the video system: ") + SDL_GetError();
      return nullptr;
    }
    r->ownsVideo_ = true;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  const bool limited = LimitSoftwareRasterThreads();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  r->window_ = SDL_CreateWindow(o.title.c_str(), o.x, o.y, std::max(1, o.width),
                                std::max(1, o.height), flags);
  if (!r->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    if (limited) unsetenv("LP_NUM_THREADS");
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  r->renderer_ = SDL_CreateRenderer(r->window_, -1, rflags);
  if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
  if (limited) unsetenv("LP_NUM_THREADS");
  if (!r->renderer_) {
    error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  r->imageGeneration_ = ImageCache::generation();
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height, std::string& error) {
  std::unique_ptr<Renderer> r(new Renderer());
  r->target_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->target_) {
    error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->target_);
  if (!r->renderer_) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  r->imageGeneration_ = ImageCache::generation();
  return r;
}

// Order matters: textures go before the renderer that made them, and the renderer before the
// surface or window it draws to. The map can hold null entries for images that failed.
Renderer::~Renderer() {
  for (auto& [k, t] : textures_)
    if (t) SDL_DestroyTexture(t);
  if (placeholder_) SDL_DestroyTexture(placeholder_);
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  if (lastFrame_) SDL_FreeSurface(lastFrame_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Point Renderer::outputSize() const {
  SDL_Point p{RenderSettings::DEFAULT_WIDTH, RenderSettings::DEFAULT_HEIGHT};
  if (target_) return {target_->w, target_->h};
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &p.x, &p.y);
  return p;
}

SDL_Rect Renderer::FitViewport(int w, int h, float aspect) {
  // Written as a negation so that NaN is caught as well as zero and negative values.
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 16.0f / 9.0f;
  w = std::max(1, w);
  h = std::max(1, h);
  // Tries the full width first and falls back to the full height when that is too tall. With
  // aspect 2, a 1000 x 1000 output gives 1000 x 500 at y 250; a 1000 x 300 one would need 500
  // rows, so it gives 600 x 300 at x 200.
  int vw = w, vh = static_cast<int>(std::lround(w / aspect));
  if (vh > h) {
    vh = h;
    vw = std::max(1, static_cast<int>(std::lround(h * aspect)));
  }
  vh = std::max(1, vh);
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

SDL_Rect Renderer::Viewport() const {
  SDL_Point s = outputSize();
  return FitViewport(s.x, s.y, RenderSettings::targetAspect);
}

float Renderer::ArtScale(const SDL_Rect& viewport, float viewHeightUnits) {
  float artPixels = std::max(1e-3f, viewHeightUnits) * RenderSettings::PIXELS_PER_UNIT;
  float exact = viewport.h / artPixels;
  // Whole multiples keep every art pixel the same size, but only where that
  // costs little of the picture: a narrower view would show less of the level.
  float whole = std::floor(exact);
  // An exact scale of 3.05 becomes 3, since 3 / 3.05 is about 0.98; 2.5 stays 2.5, since 2 / 2.5
  // is only 0.8. Below 1 the whole part is 0, so the fraction is always kept.
  if (whole >= 1 && whole / exact >= 0.97f) return whole;
  return exact;
}

void Renderer::BeginDigest() {
  digesting_ = true;
  digest_ = 14695981039346656037ull;  // the FNV offset basis
  SDL_Point out = outputSize();
  // The output size goes in first, so a resized output changes the digest even if every draw call
  // stays the same.
  Mix(out.x);
  Mix(out.y);
}

unsigned long long Renderer::EndDigest() {
  digesting_ = false;
  return digest_;
}

void Renderer::Mix(const void* data, size_t size) {
  // Eight bytes a step (a frame folds some seventy bytes per tile and sprite
  // drawn): each step maps the digest one to one for given input, so frames
  // whose calls differ in one value never share a digest.
  const auto* p = static_cast<const unsigned char*>(data);
  unsigned long long h = digest_;
  for (; size >= 8; p += 8, size -= 8) {
    unsigned long long w;
    // Copied rather than read through a cast pointer, because the data need not be aligned for an
    // eight-byte read.
    std::memcpy(&w, p, sizeof w);
    h = (h ^ w) * 1099511628211ull;
    // Multiplication carries differences only towards the higher bits; this shift brings them back
    // down to the lower ones.
    h ^= h >> 29;
  }
  // The last one to seven bytes go in singly: a lone int takes four of these steps and none of the
  // loop above.
  for (; size > 0; ++p, --size) h = (h ^ *p) * 1099511628211ull;
  digest_ = h;
}

void Renderer::BeginFrame(bool clear) {
  if (digesting_) {
    Mix(clear);
    return;
  }
  // Must run before anything is drawn, since it may destroy textures; a texture pointer kept from
  // an earlier frame may be dangling after this.
  DropStaleTextures();
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (!clear) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void Renderer::Present() {
  ++framesPresented_;
  if (offscreen()) return;
  if (keepLastFrame_) {
    // The copy is taken before presenting, because the back buffer's contents are undefined
    // afterwards. If the read fails, lastFrame_ becomes null and SavePng reads the renderer
    // itself.
    if (lastFrame_) SDL_FreeSurface(lastFrame_);
    lastFrame_ = ReadPixels();
  }
  SDL_RenderPresent(renderer_);
}

SDL_Surface* Renderer::ReadPixels() const {
  SDL_Point s = outputSize();
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.x, s.y, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  if (target_) {
    SDL_BlitSurface(target_, nullptr, out, nullptr);
    return out;
  }
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

namespace {

// An SDL stream that appends what is written to a string: the PNG is made in
// memory, then written with every write checked.
SDL_RWops* StringWriter(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(r->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    auto size = static_cast<Sint64>(static_cast<std::string*>(r->hidden.unknown.data1)->size());
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return size;
    return SDL_SetError("cannot seek while writing an image");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(r->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* r) -> int {
    SDL_FreeRW(r);
    return 0;
  };
  return rw;
}

}  // namespace

bool Renderer::SavePng(const std::string& path) {
  std::string error;
  if (SavePng(path, error)) return true;
  Log::Errorf("screenshot {}: {}", path, error);
  return false;
}

bool Renderer::SavePng(const std::string& path, std::string& error) {
  SDL_Surface* frame = nullptr;
  bool owned = false;
  if (target_) frame = target_;
  else if (lastFrame_) frame = lastFrame_;
  else {
    frame = ReadPixels();
    owned = true;
  }
  if (!frame) {
    error = std::string("cannot read the frame: ") + SDL_GetError();
    return false;
  }
  // The picture is opaque; a software target may leave alpha at 0 where nothing blended.
  SDL_Surface* opaque = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0);
  std::string png;
  SDL_RWops* rw = opaque ? StringWriter(png) : nullptr;
  int rc = rw ? IMG_SavePNG_RW(opaque, rw, 1) : -1;
  if (opaque) SDL_FreeSurface(opaque);
  if (owned) SDL_FreeSurface(frame);
  if (rc != 0) {
    error = std::string("cannot make the image: ") + IMG_GetError();
    return false;
  }
  std::string why;
  if (!WriteWholeFile(path, png, why)) {
    error = "cannot write the image: " + why;
    return false;
  }
  return true;
}

void Renderer::DropStaleTextures() {
  if (imageGeneration_ == ImageCache::generation()) return;
  imageGeneration_ = ImageCache::generation();
  for (auto& [k, t] : textures_)
    if (t) SDL_DestroyTexture(t);
  textures_.clear();
  reported_.clear();
  visibleParts_.clear();
}

SDL_Texture* Renderer::TextureForSurface(const std::string& key, SDL_Surface* surface) {
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  SDL_Texture* t = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
  if (t) {
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  } else if (surface && reported_.insert(key).second) {
    Log::Errorf("{}: cannot make a texture: {}", key, SDL_GetError());
  }
  // A failure is stored as null, so later frames find it at once and do not retry until the image
  // generation changes.
  textures_.emplace(key, t);
  return t;
}

// Shares its map with TextureForSurface, so a surface key equal to an image path would return that
// image's texture.
SDL_Texture* Renderer::TextureForImage(const std::string& path) {
  auto it = textures_.find(path);
  if (it != textures_.end()) return it->second;
  std::string error;
  SDL_Surface* s = ImageCache::Load(path, &error);
  if (!s) {
    if (reported_.insert(path).second) Log::Warningf("{}: cannot load the image: {}", path, error);
    textures_.emplace(path, nullptr);
    return nullptr;
  }
  return TextureForSurface(path, s);
}

namespace {

// The rectangles of `s` made of `cell` × `cell` cells with a pixel that is not
// wholly transparent: a row of such cells side by side is one rectangle, and
// rows below it with the same span join it.
std::vector<SDL_Rect> PartsOf(SDL_Surface* s, int cell) {
  std::vector<SDL_Rect> parts;
  const SDL_PixelFormat* f = s->format;
  if (f->Amask == 0 || f->BytesPerPixel != 4) {  // no alpha to skip by (the cache holds RGBA32 surfaces)
    parts.push_back({0, 0, s->w, s->h});
    return parts;
  }
  const int cols = (s->w + cell - 1) / cell, rows = (s->h + cell - 1) / cell;
  std::vector<char> seen(static_cast<size_t>(cols) * rows, 0);
  if (SDL_LockSurface(s) != 0) {
    parts.push_back({0, 0, s->w, s->h});
    return parts;
  }
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    char* cells = &seen[static_cast<size_t>(y / cell) * cols];
    for (int x = 0; x < s->w; ++x)
      if (row[x] & f->Amask) cells[x / cell] = 1;
  }
  SDL_UnlockSurface(s);
  std::vector<size_t> open;  // parts that end on the cell row above, by index
  for (int cy = 0; cy < rows; ++cy) {
    std::vector<size_t> now;
    const int y = cy * cell, h = std::min(cell, s->h - y);
    for (int cx = 0; cx < cols;) {
      if (!seen[static_cast<size_t>(cy) * cols + cx]) {
        ++cx;
        continue;
      }
      const int start = cx;
      while (cx < cols && seen[static_cast<size_t>(cy) * cols + cx]) ++cx;
      const int x = start * cell, w = std::min(cx * cell, s->w) - x;
      auto same = std::find_if(open.begin(), open.end(), [&](size_t i) { return parts[i].x == x && parts[i].w == w; });
      if (same != open.end()) {
        parts[*same].h += h;
        now.push_back(*same);
      } else {
        parts.push_back({x, y, w, h});
        now.push_back(parts.size() - 1);
      }
    }
    open = std::move(now);
  }
  return parts;
}

}  // namespace

const std::vector<SDL_Rect>* Renderer::VisibleParts(const std::string& path) {
  DropStaleTextures();
  auto it = visibleParts_.find(path);
  if (it != visibleParts_.end()) return &it->second;
  SDL_Surface* s = ImageCache::Load(path);
  if (!s) return nullptr;
  return &visibleParts_.emplace(path, PartsOf(s, 8)).first->second;
}

SDL_Texture* Renderer::Placeholder() {
  if (placeholder_) return placeholder_;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255), black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  // Cells are 4 x 4 pixels: (0,0) sums to 0 and is magenta, (4,0) sums to 1 and is black, (4,4)
  // sums to 2 and is magenta again. The row step comes from the pitch, which may be wider than the
  // picture.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = (((x / 4) + (y / 4)) % 2) ? black : magenta;
  placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
  return placeholder_;
}

void Renderer::FillRect(const SDL_FRect& r, Color c) {
  if (digesting_) {
    const float v[8] = {r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a};
    Mix(v);
    return;
  }
  // Opacity is judged after rounding to a byte: 0.999 becomes 255 and counts as opaque, 0.998
  // becomes 254 and is blended.
  const Uint8 alpha = Channel(c.a);
  SDL_SetRenderDrawColor(renderer_, Channel(c.r), Channel(c.g), Channel(c.b), alpha);
  // An opaque fill gives the same pixels blended or not; unblended, a
  // software renderer writes the colour instead of mixing it into every pixel
  // (a camera's background costs a tenth of the time).
  if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &r);
  if (alpha == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::OutlineRect(const SDL_FRect& r, Color c, float t) {
  FillRect({r.x, r.y, r.w, t}, c);
  FillRect({r.x, r.y + r.h - t, r.w, t}, c);
  // The side strips fit between the top and bottom ones, so a translucent colour is not blended
  // twice at the corners. A box 50 tall with thickness 2 gets sides 46 tall.
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Renderer::DrawTexture(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double angle,
                           const SDL_FPoint* center, SDL_RendererFlip flip) {
  if (!tex) return;
  if (digesting_) {
    // The pointer stands for the picture, which works because a cached texture keeps its address
    // from frame to frame.
    Mix(tex);
    const int sr[4] = {src.x, src.y, src.w, src.h};
    const float v[8] = {dst.x, dst.y, dst.w, dst.h, tint.r, tint.g, tint.b, tint.a};
    Mix(sr);
    Mix(v);
    Mix(angle);
    Mix(static_cast<int>(flip));
    if (center) {
      const float cv[2] = {center->x, center->y};
      Mix(cv);
    }
    return;
  }
  // The tint is state kept on the texture, which many draws share, so it is set on every draw,
  // white included.
  SDL_SetTextureColorMod(tex, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(tex, Channel(tint.a));
  if (angle == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, tex, &src, &dst);
  else SDL_RenderCopyExF(renderer_, tex, &src, &dst, angle, center, flip);
}

void Renderer::DrawPlaceholder(const SDL_FRect& dst, double angle, const SDL_FPoint* center) {
  SDL_Texture* t = Placeholder();
  if (!t) {
    // Even the checker could not be made, so a plain magenta box is drawn, without the rotation.
    FillRect(dst, {1, 0, 1, 1});
    return;
  }
  DrawTexture(t, {0, 0, 8, 8}, dst, Color::White(), angle, center);
}

SDL_Texture* Renderer::WorldTarget(int w, int h) {
  if (worldTarget_ && worldTargetW_ >= w && worldTargetH_ >= h) return worldTarget_;
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  // Each side only grows: holding 640 x 360, a request for 400 x 500 makes 640 x 500. The texture
  // can therefore be larger than asked, and a pointer from before the growth is no longer valid.
  worldTargetW_ = std::max(w, worldTargetW_);
  worldTargetH_ = std::max(h, worldTargetH_);
  worldTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, worldTargetW_, worldTargetH_);
  if (worldTarget_) {
    SDL_SetTextureScaleMode(worldTarget_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(worldTarget_, SDL_BLENDMODE_NONE);
  } else {
    // With the sizes back at zero and the pointer null, the next call tries again from its own
    // request.
    worldTargetW_ = worldTargetH_ = 0;
  }
  return worldTarget_;
}

void Renderer::WarnOnce(const std::string& key, const std::string& message) {
  if (reported_.insert(key).second) Log::Warning(message);
}

bool Renderer::fullscreen() const {
  // Asks SDL each time instead of keeping a flag, so the answer follows changes made outside
  // ToggleFullscreen.
  return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void Renderer::ToggleFullscreen() {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Log::Warningf("cannot switch full screen: {}", SDL_GetError());
}

bool Renderer::HandleEvent(const SDL_Event& e) {
  // Key repeats are ignored; otherwise holding F11 would keep switching the mode back and forth.
  if (e.type == SDL_KEYDOWN && !e.key.repeat) {
    bool f11 = e.key.keysym.sym == SDLK_F11;
    bool altEnter = (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
    if (f11 || altEnter) {
      ToggleFullscreen();
      return true;
    }
  }
  // Size changes need nothing: the output size is read every frame.
  return false;
}

}  // namespace engine
