/*
 * Turns UTF-8 text into glyph quads cut from one font sheet and works out how large a block of
 * text may be drawn. The font comes from data files or, when these can't be used, from a bitmap
 * table painted into a surface; it is loaded on first use and kept until a reset. A caller picks a
 * scale with FitScale, then hands it to BlockRect or Draw. Measuring and drawing share one decoder
 * and the same spacing rules, and must go on doing so, or text would miss the box it was fitted
 * to.
 */
#include "engine/ui/PixelFont.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

#include "engine/ui/BuiltinFont.inc"

// Decodes UTF-8; malformed bytes read as '?'.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives n, the number of continuation bytes that follow: 0 for ASCII, up to 3. A
    // stray continuation byte (0x80 to 0xBF) matches no pattern and gives -1.
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask strips the length bits off the lead byte. For C3 A9, n is 1, so 0xC3 & 0x1F = 3,
    // and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = n == 0 ? c : (c & (0x3F >> n));
    bool ok = i + n < s.size();
    for (int k = 1; ok && k <= n; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Only the lead byte is skipped, so a valid character right after a cut-off sequence is still
    // read.
    if (!ok) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

// Empty means not loaded yet: Default fills it and Reset empties it. A reference obtained from
// Default must not be kept across Reset, which destroys the font.
std::optional<PixelFont>& Cached() {
  static std::optional<PixelFont> f;
  return f;
}

}  // namespace

PixelFont PixelFont::MakeBuiltIn() {
  PixelFont f;
  f.builtIn = true;
  f.glyphWidth = 5;
  f.glyphHeight = 7;
  f.advance = 6;
  f.lineHeight = 9;
  f.columns_ = 16;
  f.firstChar_ = 32;
  f.glyphCount_ = 95;
  f.textureKey_ = "<built-in font>";
  // 95 glyphs at 16 to a row need 6 rows; the last cell stays blank.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16 * 5, 6 * 7, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    Uint32 white = SDL_MapRGBA(s->format, 255, 255, 255, 255);
    // Each table byte is one column of a glyph, with bit y set for a lit pixel in row y. Glyph 33
    // ('A') goes to cell column 1, row 2, so its top-left pixel is (5, 14). The pitch is in bytes
    // and may exceed the visible row, hence pitch / 4 rather than the width.
    for (int g = 0; g < 95; ++g)
      for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 7; ++y)
          if (kBuiltinFont[g][x] & (1 << y))
            static_cast<Uint32*>(s->pixels)[((g / 16) * 7 + y) * (s->pitch / 4) + (g % 16) * 5 + x] = white;
    f.surface_ = ImageCache::Put(f.textureKey_, s);
  }
  return f;
}

const PixelFont& PixelFont::BuiltIn() {
  static PixelFont f = MakeBuiltIn();
  return f;
}

// Every failed check returns a complete built-in font instead of the partly filled f, so callers
// need no error path.
PixelFont PixelFont::Load() {
  std::string json = Assets::Path("sprites/font.json");
  if (!std::filesystem::exists(json)) {
    Log::Warningf("{} not found: using the built-in font", json);
    return MakeBuiltIn();
  }
  auto fail = [&](const std::string& why) {
    Log::Errorf("{}: using the built-in font", why);
    return MakeBuiltIn();
  };
  nlohmann::json j;
  std::string error;
  if (!ReadJsonFile(json, j, error)) return fail(error);
  if (!j.is_object()) return fail(json + ": not a JSON object");
  auto num = [&](const char* k, int def) {
    auto it = j.find(k);
    if (it == j.end() || !it->is_number()) return def;
    double v = it->get<double>();
    // NaN fails both comparisons and so also yields the default.
    return v >= -65536 && v <= 65536 ? static_cast<int>(v) : def;  // no out-of-range conversion
  };
  PixelFont f;
  f.builtIn = false;
  f.glyphWidth = num("glyphWidth", 0);
  f.glyphHeight = num("glyphHeight", 0);
  f.columns_ = num("columns", 0);
  f.firstChar_ = num("firstChar", 32);
  if (f.glyphWidth <= 0 || f.glyphHeight <= 0 || f.columns_ <= 0)
    return fail(json + ": glyphWidth, glyphHeight and columns must be positive");
  f.advance = num("advance", f.glyphWidth);  // cells usually carry their own spacing
  f.lineHeight = num("lineHeight", f.glyphHeight + 2);
  auto imageIt = j.find("image");
  if (imageIt != j.end() && !imageIt->is_string()) return fail(json + ": \"image\" must be a file name");
  std::string image = imageIt != j.end() ? imageIt->get<std::string>() : std::string("font.png");
  if (image.find('/') != std::string::npos || image.find('\\') != std::string::npos || image.find("..") != std::string::npos)
    return fail(json + ": \"image\" must be a file name in the sprites folder");
  std::string path = Assets::Path("sprites/" + image);
  std::string err;
  f.surface_ = ImageCache::Load(path, &err);
  if (!f.surface_) return fail(path + ": " + err);
  f.textureKey_ = path;
  // Integer division ignores a partial bottom row: a sheet 50 pixels high with 8-pixel glyphs has
  // 6 rows. The count bounds lookups only in firstChar order.
  int rows = f.surface_->h / f.glyphHeight;
  f.glyphCount_ = rows * f.columns_;
  if (auto it = j.find("chars"); it != j.end() && it->is_string()) {
    auto cps = Decode(it->get<std::string>());
    // emplace keeps the first cell of a repeated character, and later duplicates still use up
    // their cell number. An empty "chars" leaves the index empty, which selects firstChar order.
    for (size_t i = 0; i < cps.size(); ++i) f.index_.emplace(cps[i], static_cast<int>(i));
  }
  return f;
}

const PixelFont& PixelFont::Default() {
  auto& c = Cached();
  if (!c) c = Load();
  return *c;
}

void PixelFont::Reset() { Cached().reset(); }

bool PixelFont::Glyph(char32_t c, SDL_Rect& src) const {
  auto lookup = [&](char32_t ch) -> int {
    if (!index_.empty()) {
      auto it = index_.find(ch);
      return it == index_.end() ? -1 : it->second;
    }
    long i = static_cast<long>(ch) - firstChar_;
    return (i >= 0 && i < glyphCount_) ? static_cast<int>(i) : -1;
  };
  int i = lookup(c);
  // Pixel fonts often carry one case only.
  if (i < 0 && c < 128 && std::isalpha(static_cast<int>(c))) {
    // The c < 128 test above keeps the argument within what the ctype functions accept. The other
    // case is tried only after the exact character is missing, so a font with both cases is
    // unaffected.
    char32_t other = std::islower(static_cast<int>(c)) ? std::toupper(static_cast<int>(c)) : std::tolower(static_cast<int>(c));
    i = lookup(other);
  }
  if (i < 0) return false;
  // Cells run left to right, then down: with 16 columns, index 33 is column 1, row 2.
  src = {(i % columns_) * glyphWidth, (i / columns_) * glyphHeight, glyphWidth, glyphHeight};
  return true;
}

// Empty text measures as width 0 and one line, and a trailing newline counts as a further line.
// Characters without a glyph take up width too, just as Draw advances past them.
void PixelFont::Measure(std::string_view text, int& width, int& lines) const {
  width = 0;
  lines = 1;
  int line = 0;
  for (char32_t c : Decode(text)) {
    if (c == U'\n') {
      ++lines;
      line = 0;
      continue;
    }
    line += advance;
    // The gap after the last glyph doesn't count: two glyphs with advance 6 and width 5 measure 12
    // - 1 = 11.
    width = std::max(width, line - (advance - glyphWidth));
  }
}

float PixelFont::ScaleFor(float glyphHeightPixels) const {
  // Whole screen pixels per font pixel, one at least: a fraction drawn with
  // nearest sampling drops whole rows and columns of a glyph ("E" reads "=").
  const float exact = glyphHeightPixels / glyphHeight;
  // Written as a negation so that NaN also gives 0.
  if (!(exact > 0)) return 0;
  return std::max(1.0f, std::round(exact));
}

float PixelFont::FitScale(std::string_view text, float glyphHeightPixels, float boxWidth, float boxHeight) const {
  const float wanted = ScaleFor(glyphHeightPixels);
  int w = 0, lines = 1;
  Measure(text, w, lines);
  const float h = static_cast<float>((lines - 1) * lineHeight + glyphHeight);
  // Blank text has no width to divide by, so it keeps the wanted scale.
  if (w <= 0 || !(wanted > 0)) return wanted;
  // The tighter axis decides. "AB" in the built-in font is 11 by 7; asked for 21 pixels it wants
  // 3, but a 30 by 20 box allows only 2.72, so it gets 2. A box 8 wide gives the fraction 0.727.
  const float fit = std::min(boxWidth / w, boxHeight / h);
  if (wanted <= fit) return wanted;
  if (fit >= 1) return std::floor(fit);
  return std::max(0.0f, fit);
}

SDL_FRect PixelFont::BlockRect(std::string_view text, const SDL_FRect& box, TextAlignment align, float scale) const {
  int w = 0, lines = 1;
  Measure(text, w, lines);
  const float bw = w * scale, bh = ((lines - 1) * lineHeight + glyphHeight) * scale;
  const int a = static_cast<int>(align);
  // Relies on TextAlignment listing its values row by row, three to a row: MiddleRight is 5,
  // giving hAlign 2 and vAlign 1.
  const int hAlign = a % 3, vAlign = a / 3;
  float x = box.x, y = box.y;
  if (hAlign == 1) x = box.x + (box.w - bw) / 2;
  if (hAlign == 2) x = box.x + box.w - bw;
  if (vAlign == 1) y = box.y + (box.h - bh) / 2;
  if (vAlign == 2) y = box.y + box.h - bh;
  return {std::round(x), std::round(y), bw, bh};
}

void PixelFont::Draw(Renderer& r, std::string_view text, const SDL_FRect& box, TextAlignment align, float scale,
                     Color color) const {
  if (text.empty() || scale <= 0) return;
  SDL_Texture* tex = surface_ ? r.TextureForSurface(textureKey_, surface_) : nullptr;
  if (!tex) return;
  std::vector<std::vector<char32_t>> lines(1);
  for (char32_t c : Decode(text)) {
    if (c == U'\n') lines.emplace_back();
    else lines.back().push_back(c);
  }
  int a = static_cast<int>(align);
  int hAlign = a % 3, vAlign = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  float lineH = lineHeight * scale;
  float blockH = (lines.size() - 1) * lineH + glyphHeight * scale;
  float y = box.y;
  if (vAlign == 1) y = box.y + (box.h - blockH) / 2;
  if (vAlign == 2) y = box.y + box.h - blockH;
  // Only a text that fits nowhere at one screen pixel per font pixel is drawn
  // at a fraction; it is sampled smoothly then, so no glyph loses a stroke.
  const bool fraction = scale != std::floor(scale);
  // The scale mode belongs to the texture, which other draws share, so it must be set back to
  // nearest after the loop; an early return in between would leave later text blurred.
  if (fraction) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  for (auto& line : lines) {
    // Without the empty-line case the unsigned subtraction would wrap to a huge width. Each line
    // is aligned by its own width, not the block's.
    float w = line.empty() ? 0 : (line.size() * advance - (advance - glyphWidth)) * scale;
    float x = box.x;
    if (hAlign == 1) x = box.x + (box.w - w) / 2;
    if (hAlign == 2) x = box.x + box.w - w;
    // Whole screen pixels keep every glyph pixel the same size.
    float gx = std::round(x), gy = std::round(y);
    for (char32_t c : line) {
      SDL_Rect src;
      if (c != U' ' && Glyph(c, src)) r.DrawTexture(tex, src, {gx, gy, glyphWidth * scale, glyphHeight * scale}, color);
      gx += advance * scale;
    }
    y += lineH;
  }
  if (fraction) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
}

}  // namespace engine
