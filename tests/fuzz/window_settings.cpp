// Fuzz target: the window's size, place and full-screen flag as the preference
// store may hold them (any type, any value: edited by hand or written by
// another build), read back and placed on a layout of displays taken from the
// same input.
//
// Input: for each of the five window keys, one type byte (0: absent, 1: int,
// 2: float, 3: string) then its value (4 bytes; a string takes a length byte
// and that many bytes); the rest gives up to three displays of 16 bytes each.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/WindowSettings.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  bool Take(void* out, size_t n) {
    if (size < n) return false;
    std::memcpy(out, data, n);
    data += n;
    size -= n;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::WindowSettings;
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  auto store = engine::PreferenceStore::OpenInMemory();
  engine::Prefs::SetStore(store.get());
  Reader in{data, size};
  for (const char* key : {WindowSettings::FULLSCREEN_KEY, WindowSettings::WIDTH_KEY, WindowSettings::HEIGHT_KEY,
                          WindowSettings::X_KEY, WindowSettings::Y_KEY}) {
    uint8_t type = 0;
    if (!in.Take(&type, 1)) break;
    switch (type % 4) {
      case 1: {
        int32_t v = 0;
        if (in.Take(&v, sizeof v)) engine::Prefs::SetInt(key, v);
        break;
      }
      case 2: {
        float v = 0;
        if (in.Take(&v, sizeof v)) engine::Prefs::SetFloat(key, v);
        break;
      }
      case 3: {
        uint8_t n = 0;
        std::string v;
        if (in.Take(&n, 1)) {
          v.resize(std::min<size_t>(n, in.size));
          in.Take(v.data(), v.size());
        }
        engine::Prefs::SetString(key, v);
        break;
      }
      default:
        break;
    }
  }
  std::vector<SDL_Rect> displays;
  SDL_Rect d;
  // Displays as SDL reports them: on the desktop, at least a pixel wide.
  while (displays.size() < 3 && in.Take(&d, sizeof d)) {
    auto bounded = [](int v, int limit) { return static_cast<int>(static_cast<unsigned>(v) % (2u * limit)) - limit; };
    auto extent = [](int v) { return 1 + static_cast<int>(static_cast<unsigned>(v) % 32768u); };
    displays.push_back({bounded(d.x, 1 << 20), bounded(d.y, 1 << 20), extent(d.w), extent(d.h)});
  }

  const WindowSettings s = WindowSettings::Load();
  bool moved = false;
  const SDL_Rect r = s.PlaceOn(displays, &moved);
  // What the window is opened with must be a size the settings allow.
  if (r.w < 0 || r.h < 0 || r.w > WindowSettings::MAX_SIZE || r.h > WindowSettings::MAX_SIZE) __builtin_trap();
  s.Save();
  if (!(WindowSettings::Load() == s)) __builtin_trap();  // what it writes reads back the same
  engine::Prefs::SetStore(nullptr);
  return 0;
}
