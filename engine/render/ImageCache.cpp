/*
 * Decodes image files on first request and keeps the surfaces in one process-wide table, keyed by
 * the exact path or name text. The table owns them and callers only borrow: Clear() frees them
 * all, and Put() frees the one it replaces.
 */
#include "engine/render/ImageCache.h"

#include <SDL_image.h>

#include <unordered_map>

namespace engine {
namespace {

struct Entry {
  SDL_Surface* surface = nullptr;
  std::string error;
};

struct Cache {
  std::unordered_map<std::string, Entry> entries;
  unsigned generation = 0;
  ~Cache() {
    for (auto& [k, e] : entries)
      if (e.surface) SDL_FreeSurface(e.surface);
  }
};

Cache& C() {
  static Cache c;
  return c;
}

}  // namespace

SDL_Surface* ImageCache::Load(const std::string& path, std::string* error) {
  Cache& c = C();
  auto it = c.entries.find(path);
  if (it == c.entries.end()) {
    Entry e;
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      // One pixel format for everything so textures and tints behave the same.
      e.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      if (!e.surface) e.error = SDL_GetError();
    } else {
      e.error = IMG_GetError();
      if (e.error.empty()) e.error = "cannot read the image";
    }
    // Failures are stored too, so a file that appears later is not noticed until Clear(), or a
    // Put() under the same path.
    it = c.entries.emplace(path, std::move(e)).first;
  }
  if (!it->second.surface && error) *error = it->second.error;
  return it->second.surface;
}

SDL_Surface* ImageCache::Put(const std::string& name, SDL_Surface* surface) {
  Cache& c = C();
  auto& e = c.entries[name];
  // Putting the same surface again must not free it, or the entry would keep a dangling pointer.
  if (e.surface && e.surface != surface) SDL_FreeSurface(e.surface);
  e.surface = surface;
  e.error.clear();
  return surface;
}

void ImageCache::Clear() {
  Cache& c = C();
  for (auto& [k, e] : c.entries)
    if (e.surface) SDL_FreeSurface(e.surface);
  c.entries.clear();
  ++c.generation;
}

unsigned ImageCache::generation() { return C().generation; }

}  // namespace engine
