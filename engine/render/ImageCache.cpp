/*
 * Turns PNG files into RGBA surfaces and keeps them, by path, in one table for the whole process.
 * Load answers from the table when it can; otherwise it reads the file, and DecodePng has PngSize
 * check the header before SDL_image decodes anything. Failed loads are stored with their error, so
 * they stay failed until Clear or a Put under the same name. Returned surfaces belong to the
 * table: callers must not free them or use them after Clear.
 */
#include "engine/render/ImageCache.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <cstdint>
#include <unordered_map>

#include "engine/core/Files.h"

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

// Reads a big-endian number, the byte order of PNG; bytes 00 00 05 00 give 1280. The casts stop
// bytes from 0x80 up being sign-extended where char is signed. The caller must make sure that at +
// 3 is inside the string.
uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(static_cast<unsigned char>(b[at])) << 24) | (uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
         (uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) | uint32_t(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

bool ImageCache::PngSize(const std::string& bytes, int& width, int& height, std::string& error) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.compare(0, 8, kSignature, 8) != 0) {
    error = "not a PNG image";
    return false;
  }
  // The first chunk is IHDR: length 13, then the width and the height.
  if (bytes.size() < 8 + 8 + 13 || bytes.compare(12, 4, "IHDR") != 0 || Be32(bytes, 8) != 13) {
    error = "the PNG image is damaged (no image header)";
    return false;
  }
  const uint32_t w = Be32(bytes, 16), h = Be32(bytes, 20);
  // 16384 × 4096 is exactly MAX_PIXELS and passes; 16384 × 16384 passes the side limit but fails
  // here.
  if (w == 0 || h == 0 || w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE) ||
      static_cast<long long>(w) * h > MAX_PIXELS) {
    error = fmt::format("the image is {} × {} pixels, more than the game reads ({} a side, {} pixels in all)", w, h,
                        MAX_SIDE, MAX_PIXELS);
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

SDL_Surface* ImageCache::DecodePng(const std::string& bytes, std::string& error) {
  int w = 0, h = 0;
  if (!PngSize(bytes, w, h, error)) return nullptr;
  // The stream reads straight from `bytes` without copying, so the string must stay unchanged
  // until the stream is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!s) {
    error = std::string("the PNG image is damaged (") + IMG_GetError() + ")";
    return nullptr;
  }
  return s;
}

SDL_Surface* ImageCache::Load(const std::string& path, std::string* error) {
  Cache& c = C();
  auto it = c.entries.find(path);
  if (it == c.entries.end()) {
    Entry e;
    std::string bytes;
    if (!ReadTextFile(path, bytes, e.error)) {
      // the error says why
    } else if (SDL_Surface* raw = DecodePng(bytes, e.error)) {
      // One pixel format for everything so textures and tints behave the same.
      e.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      if (!e.surface) e.error = SDL_GetError();
    }
    it = c.entries.emplace(path, std::move(e)).first;
  }
  if (!it->second.surface && error) *error = it->second.error;
  return it->second.surface;
}

// Putting the same surface again under its name keeps it; a different one frees the old, leaving
// earlier pointers to it dangling. Store a surface under one name only, since each entry frees its
// own.
SDL_Surface* ImageCache::Put(const std::string& name, SDL_Surface* surface) {
  Cache& c = C();
  auto& e = c.entries[name];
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
