// Fuzz target: arbitrary bytes decoded as an image through the game's own
// loader (header bounds first, then the PNG decoder), and converted to the
// pixel format every texture uses.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/ImageCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string error;
  SDL_Surface* s = engine::ImageCache::DecodePng(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!s) return 0;
  if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0)) SDL_FreeSurface(rgba);
  SDL_FreeSurface(s);
  return 0;
}
