/*
 * Gives each test its own folder of generated PNG art, points the engine's asset lookup at it and
 * provides helpers for reading pixels back. SetUp switches folders and empties the caches before
 * the art is written; TearDown restores the old folder and empties them again. Both resets are
 * needed because the data folder and the caches are static and outlive a single test.
 */
#pragma once
// A throw-away data folder with small sprite sheets drawn in code, for the
// rendering and user-interface tests.
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCache.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteSheets.h"
#include "engine/ui/PixelFont.h"

namespace rtest {

// Alpha is left out, so colour comparisons ignore transparency.
struct Rgb {
  Uint8 r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The pitch counts bytes and may include padding, so pitch / 4 is the row length in pixels: with a
// pitch of 1280, (10, 2) is index 650. The surface must have 32-bit pixels, and x and y must lie
// inside it, as nothing is checked.
inline Rgb PixelAt(SDL_Surface* s, int x, int y) {
  Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
  Rgb c{};
  Uint8 a;
  SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &a);
  return c;
}

// Counts on a 32-bit copy, so a loaded PNG of another depth works too. The alpha byte is forced to
// full, so pixels that differ only in alpha count once. The caller keeps ownership of `s`.
inline int DistinctColours(SDL_Surface* s) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  std::set<Uint32> seen;
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x) seen.insert(static_cast<Uint32*>(c->pixels)[y * (c->pitch / 4) + x] | 0xFF000000u);
  SDL_FreeSurface(c);
  return static_cast<int>(seen.size());
}

/// Makes <tmp>/sprites/test.png + test.json:
///  "solid_red", "solid_green", "solid_blue": 16×16 plain squares;
///  "quad": 16×16, left half red / right half blue on the top row band,
///          bottom half green (to see mirroring and which way is up);
///  "pivot_bl": 16×16 white, pivot at its bottom-left corner.
/// And <tmp>/tilesets/tiles.png: 2 tiles of 16×16 (red, blue) in one row.
class DataDir : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = engine::Assets::DataDir();
    dir_ = std::filesystem::temp_directory_path() /
           ("underfoot-render-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers of an earlier run that happened to get the same process id.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "sprites");
    std::filesystem::create_directories(dir_ / "tilesets");
    engine::Assets::SetDataDir(dir_.string());
    ResetCaches();
    WriteSheet();
    WriteTiles();
    engine::Log::SetConsoleEnabled(false);
    engine::RenderSettings::targetAspect = 16.0f / 9.0f;
  }
  void TearDown() override {
    engine::Assets::SetDataDir(oldDir_);
    ResetCaches();
    std::filesystem::remove_all(dir_);
    engine::Log::SetConsoleEnabled(true);
  }
  static void ResetCaches() {
    engine::SpriteSheets::Clear();
    engine::ImageCache::Clear();
    engine::SortingLayers::Reset();
    engine::PixelFont::Reset();
  }
  // The parent folder must already exist.
  void WriteFile(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  std::string Path(const std::string& rel) const { return (dir_ / rel).string(); }

  static void Fill(SDL_Surface* s, int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Rect rc{x, y, w, h};
    SDL_FillRect(s, &rc, SDL_MapRGBA(s->format, r, g, b, 255));
  }

  void WriteSheet() {
    // Five frames of 16 pixels make the width of 80; the rectangles in the JSON below must match
    // these fills.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 16, 32, SDL_PIXELFORMAT_RGBA32);
    Fill(s, 0, 0, 16, 16, 255, 0, 0);
    Fill(s, 16, 0, 16, 16, 0, 255, 0);
    Fill(s, 32, 0, 16, 16, 0, 0, 255);
    Fill(s, 48, 0, 8, 8, 255, 0, 0);   // quad: top-left red
    Fill(s, 56, 0, 8, 8, 0, 0, 255);   // top-right blue
    Fill(s, 48, 8, 16, 8, 0, 255, 0);  // bottom green
    Fill(s, 64, 0, 16, 16, 255, 255, 255);
    IMG_SavePNG(s, Path("sprites/test.png").c_str());
    SDL_FreeSurface(s);
    WriteFile("sprites/test.json", R"({"image": "test.png", "pixelsPerUnit": 16, "frames": {
      "solid_red": {"x": 0, "y": 0, "w": 16, "h": 16},
      "solid_green": {"x": 16, "y": 0, "w": 16, "h": 16},
      "solid_blue": {"x": 32, "y": 0, "w": 16, "h": 16},
      "quad": {"x": 48, "y": 0, "w": 16, "h": 16},
      "pivot_bl": {"x": 64, "y": 0, "w": 16, "h": 16, "pivot": [0, 0]}}})");
  }

  // Tiles are numbered from the left: with a first id of 1, red is 1 and blue is 2.
  void WriteTiles() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
    Fill(s, 0, 0, 16, 16, 255, 0, 0);
    Fill(s, 16, 0, 16, 16, 0, 0, 255);
    IMG_SavePNG(s, Path("tilesets/tiles.png").c_str());
    SDL_FreeSurface(s);
  }

  std::filesystem::path dir_;
  std::string oldDir_;
};

}  // namespace rtest
