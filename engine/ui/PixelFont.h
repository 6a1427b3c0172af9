#pragma once
// PixelFont: the user interface's bitmap font, a grid of equal glyph cells in
// data/sprites/font.png described by data/sprites/font.json:
//
//   {"image": "font.png", "glyphWidth": W, "glyphHeight": H, "firstChar": 32,
//    "columns": C, "chars": "...", "advance": W, "lineHeight": H + 2}
//
// Glyph i (the i-th character of "chars", or character firstChar + i when
// "chars" is absent) sits in column i % C, row i / C. "advance" and
// "lineHeight" are optional. When the files are missing or broken a 5×7 font
// built into the program is used, so text always shows.
#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace engine {

class Renderer;

class PixelFont {
 public:
  /// The font of the data folder (read once), else the built-in one.
  static const PixelFont& Default();
  /// Reads the data folder's font again on next use.
  static void Reset();
  /// The built-in font.
  static const PixelFont& BuiltIn();

  int glyphWidth = 5;
  int glyphHeight = 7;
  int advance = 6;     ///< pixels from one glyph to the next
  int lineHeight = 9;  ///< pixels from one line to the next
  bool builtIn = true;

  /// Source rectangle of a character's glyph; false when the font lacks it.
  bool Glyph(char32_t c, SDL_Rect& src) const;
  /// Width of the widest line and number of lines, in font pixels.
  void Measure(std::string_view text, int& width, int& lines) const;
  /// Screen pixels per font pixel for a glyph height in screen pixels: the
  /// nearest whole factor, one at least (0 for a height of none).
  float ScaleFor(float glyphHeightPixels) const;

  /// The scale `text` is drawn at inside a box of boxWidth × boxHeight screen
  /// pixels when its glyphs are asked to be glyphHeightPixels tall: ScaleFor's
  /// when the whole block fits the box at it, else the largest whole factor
  /// that fits, else (a box smaller than the font itself) the exact fraction,
  /// which Draw samples smoothly. A text never spills out of its box.
  float FitScale(std::string_view text, float glyphHeightPixels, float boxWidth, float boxHeight) const;
  /// The rectangle (screen pixels) the block of `text` covers when drawn
  /// inside `box` at `scale` with `align`.
  SDL_FRect BlockRect(std::string_view text, const SDL_FRect& box, TextAlignment align, float scale) const;

  /// Draws `text` inside `box` (screen pixels, y down) aligned as asked.
  void Draw(Renderer& r, std::string_view text, const SDL_FRect& box, TextAlignment align, float scale,
            Color color) const;

 private:
  static PixelFont Load();
  static PixelFont MakeBuiltIn();
  std::string textureKey_;
  SDL_Surface* surface_ = nullptr;  // owned by the image cache
  int columns_ = 16;
  int firstChar_ = 32;
  std::unordered_map<char32_t, int> index_;  // from "chars"; empty = firstChar order
  int glyphCount_ = 95;
};

}  // namespace engine
