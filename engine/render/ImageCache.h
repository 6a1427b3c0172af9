#pragma once
// Decoded images (RGBA surfaces) shared by every renderer. Each file is read
// once; a file that cannot be read is remembered as missing, so its message is
// written once.
#include <SDL.h>

#include <string>

namespace engine {

class ImageCache {
 public:
  /// The largest image the game reads: 16,384 px a side and 64 M pixels in
  /// all (256 MiB decoded). The header is read first, so a small file that
  /// claims a huge picture is refused before any memory is taken for it.
  static constexpr int MAX_SIDE = 16384;
  static constexpr long long MAX_PIXELS = 64ll * 1024 * 1024;

  /// The size a PNG's header declares; false with `error` when the bytes are
  /// not a PNG or the size is 0 or over the bounds above.
  static bool PngSize(const std::string& bytes, int& width, int& height, std::string& error);
  /// Decodes PNG bytes after checking their header (PngSize); the caller frees
  /// the surface. nullptr with `error` on failure.
  static SDL_Surface* DecodePng(const std::string& bytes, std::string& error);

  /// The decoded image at `path` (nullptr when it cannot be read; `error` says why).
  static SDL_Surface* Load(const std::string& path, std::string* error = nullptr);
  /// Stores a surface made in code under a name (the cache takes ownership).
  static SDL_Surface* Put(const std::string& name, SDL_Surface* surface);
  /// Frees every surface. Renderers drop their textures of them on their next use.
  static void Clear();
  /// Increases on every Clear(); renderers compare it to know their textures are stale.
  static unsigned generation();
};

}  // namespace engine
