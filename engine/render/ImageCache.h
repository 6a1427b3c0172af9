#pragma once
// Decoded images (RGBA surfaces) shared by every renderer. Each file is read
// once; a file that cannot be read is remembered as missing, so its message is
// written once.
#include <SDL.h>

#include <string>

namespace engine {

class ImageCache {
 public:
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
