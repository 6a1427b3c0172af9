// Fuzz target: arbitrary bytes read as a sprite sheet's frame table
// (data/sprites/*.json), then each frame's size in world units.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/render/SpriteSheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string error;
  auto sheet = engine::SpriteSheets::Parse("fuzz", std::string_view(reinterpret_cast<const char*>(data), size),
                                           "fuzz/sprites/fuzz.json", error);
  if (!sheet) return 0;
  for (auto& [name, frame] : sheet->frames) {
    frame.worldSize();
    sheet->Find(name);
  }
  return 0;
}
