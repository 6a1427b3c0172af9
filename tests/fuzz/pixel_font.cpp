// Fuzz target: arbitrary bytes read as the text font's description
// (data/sprites/font.json, with a real font image beside it), then text
// measured and its glyphs looked up as the user interface does.
#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/ui/PixelFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    engine::Log::SetConsoleEnabled(false);
    static char tmp[] = "/tmp/underfoot-fuzz-font-XXXXXX";
    std::string d = mkdtemp(tmp);
    std::atexit([] { std::filesystem::remove_all(tmp); });
    std::filesystem::create_directories(d + "/sprites");
    // The font image of the shipped data, so a description that fits it gets as far as drawing.
    std::filesystem::copy_file(std::string(UNDERFOOT_FUZZ_DATA_DIR) + "/sprites/font.png", d + "/sprites/font.png");
    engine::Assets::SetDataDir(d);
    return d;
  }();
  std::ofstream(dir + "/sprites/font.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), size);
  engine::PixelFont::Reset();
  const engine::PixelFont& font = engine::PixelFont::Default();
  int width = 0, lines = 0;
  font.Measure("LIVES x 3\nWORLD 01 - Ünïcödé ✓", width, lines);
  SDL_Rect src;
  for (char32_t c : {U'A', U'0', U' ', U'\u00e9', U'\u2713', char32_t(0x10FFFF)}) font.Glyph(c, src);
  font.ScaleFor(16.0f);
  return 0;
}
