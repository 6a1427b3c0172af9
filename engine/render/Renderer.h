#pragma once
// Renderer: one SDL_Renderer, either in a window (resizable, vsync, F11 or
// Alt+Enter toggles full screen) or offscreen (a software renderer drawing
// into a memory surface: headless screenshots, tests, benchmarks; works with
// SDL_VIDEODRIVER=dummy and without SDL_Init).
//
// The game picture is letter-boxed to the level's target aspect inside the
// output (Viewport()). Textures are made per renderer on first use from the
// shared decoded images, with nearest-neighbour filtering so pixel art stays
// crisp.
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Renderer {
 public:
  struct WindowOptions {
    std::string title = "underfoot";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;  // top-left on the desktop
  };

  /// Opens a window (initialises SDL video if needed); nullptr with `error` set on failure.
  static std::unique_ptr<Renderer> CreateWindowed(const WindowOptions& options, std::string& error);
  /// A software renderer on a width × height surface; nullptr with `error` set on failure.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string& error);
  static std::unique_ptr<Renderer> CreateOffscreen(std::string& error) { return CreateOffscreen(1280, 720, error); }

  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool offscreen() const { return window_ == nullptr; }
  SDL_Renderer* sdl() const { return renderer_; }
  SDL_Window* window() const { return window_; }
  /// Size of the output in pixels (the window's drawable size or the surface's).
  SDL_Point outputSize() const;

  /// The letter-boxed game area of the output for RenderSettings::targetAspect.
  SDL_Rect Viewport() const;
  /// The largest rectangle of `aspect` (width / height) centred in an output.
  static SDL_Rect FitViewport(int outputWidth, int outputHeight, float aspect);
  /// Screen pixels per art pixel for a view `viewHeightUnits` world units tall
  /// shown in `viewport`: a whole number when the art fits at least once
  /// (pixel-perfect), else the exact fraction (nearest-neighbour scaling down).
  static float ArtScale(const SDL_Rect& viewport, float viewHeightUnits);

  /// Starts a frame; clears the whole output (bars included) to black unless
  /// the caller will cover every pixel anyway.
  void BeginFrame(bool clear = true);
  /// Shows the frame (no-op offscreen). Keeps a copy first when asked to.
  void Present();

  /// Between these two calls the drawing calls touch no pixel: each one folds
  /// what it would draw (texture, rectangles, colour, angle, flip) into a
  /// digest. Two frames with the same digest look the same, so a driver can
  /// leave a still picture on screen instead of drawing it again.
  void BeginDigest();
  unsigned long long EndDigest();
  bool digesting() const { return digesting_; }
  long long framesPresented() const { return framesPresented_; }

  /// Window mode: copy every frame before it is shown, so SavePng can write
  /// the last one (costs a read-back per frame; only for --screenshot).
  void SetKeepLastFrame(bool keep) { keepLastFrame_ = keep; }
  /// Writes the last frame as a PNG; false with a logged message on failure.
  bool SavePng(const std::string& path);
  /// The same, with `error` saying why instead of a logged message.
  bool SavePng(const std::string& path, std::string& error);
  /// The current frame's pixels (RGBA32); caller frees. nullptr on failure.
  SDL_Surface* ReadPixels() const;

  // ---- Drawing helpers (screen pixels, y down) ----
  /// Texture of an image file (full path); nullptr when it cannot be read (logged once).
  SDL_Texture* TextureForImage(const std::string& path);
  /// Texture of a surface kept elsewhere, cached under `key`.
  SDL_Texture* TextureForSurface(const std::string& key, SDL_Surface* surface);
  /// The parts of an image that are not wholly transparent, as few rectangles
  /// (image pixels) made of 8 × 8 pixel cells: what drawing the whole image
  /// changes. Empty when every pixel is transparent; nullptr when the image
  /// cannot be read. Kept until the image cache is cleared.
  const std::vector<SDL_Rect>* VisibleParts(const std::string& path);
  void FillRect(const SDL_FRect& r, Color c);
  void OutlineRect(const SDL_FRect& r, Color c, float thickness);
  /// Draws `src` of a texture into `dst`, tinted; angle in degrees clockwise on screen.
  void DrawTexture(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst, Color tint, double angle = 0,
                   const SDL_FPoint* center = nullptr, SDL_RendererFlip flip = SDL_FLIP_NONE);
  /// The magenta and black checker drawn in place of a missing image.
  void DrawPlaceholder(const SDL_FRect& dst, double angle = 0, const SDL_FPoint* center = nullptr);

  /// A render-target texture of at least w × h pixels kept for drawing the
  /// world at art resolution (nullptr when the renderer has no targets).
  SDL_Texture* WorldTarget(int w, int h);

  /// Logs `message` as a warning the first time `key` is reported to this renderer.
  void WarnOnce(const std::string& key, const std::string& message);

  // ---- Window ----
  void ToggleFullscreen();
  bool fullscreen() const;
  /// Handles window keys and events (F11, Alt+Enter); true when the event was used.
  bool HandleEvent(const SDL_Event& e);

 private:
  Renderer() = default;
  void DropStaleTextures();
  SDL_Texture* Placeholder();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;     // offscreen frame
  SDL_Surface* lastFrame_ = nullptr;  // window mode copy for SavePng
  bool keepLastFrame_ = false;
  bool ownsVideo_ = false;
  long long framesPresented_ = 0;
  bool digesting_ = false;
  unsigned long long digest_ = 0;
  void Mix(const void* data, size_t size);
  template <class T> void Mix(const T& v) { Mix(&v, sizeof v); }
  unsigned imageGeneration_ = 0;
  SDL_Texture* placeholder_ = nullptr;
  SDL_Texture* worldTarget_ = nullptr;
  int worldTargetW_ = 0, worldTargetH_ = 0;
  std::unordered_map<std::string, SDL_Texture*> textures_;
  std::unordered_set<std::string> reported_;
  std::unordered_map<std::string, std::vector<SDL_Rect>> visibleParts_;
};

}  // namespace engine
