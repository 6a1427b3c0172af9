// The level designers' checks and pictures: every map of the data folder is
// one --check-data checks, and --map-picture draws the whole map as one image,
// every tile and object where it stands, without the camera's crop or the
// user interface.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "support/RunGame.h"

namespace {

const std::string PIT_LEVEL = std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/pit.tmx";

// An RGBA picture read from a PNG; empty when it cannot be read.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  explicit Picture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return;
    w = rgba->w;
    h = rgba->h;
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
      pixels.insert(pixels.end(), row, row + w);
    }
    SDL_FreeSurface(rgba);
  }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
  // Pixels of the box [x0, x1) × [y0, y1) that differ from `colour`.
  int CountOther(int x0, int y0, int x1, int y1, uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += at(x, y) != colour;
    return n;
  }
};

// --check-data checks the scenes of the manifest: a map file it does not name
// would never be checked (nor be loadable).
TEST(LevelToolsRunTest, EveryMapInTheScenesFolderIsASceneOfTheManifest) {
  namespace fs = std::filesystem;
  const fs::path scenes = fs::path(UNDERFOOT_DATA_DIR) / "scenes";
  std::ifstream in(scenes / "manifest.json");
  const nlohmann::json manifest = nlohmann::json::parse(in);
  std::set<std::string> named;
  for (auto& [name, file] : manifest["scenes"].items()) named.insert(file.get<std::string>());
  int maps = 0;
  for (const auto& entry : fs::directory_iterator(scenes)) {
    if (entry.path().extension() != ".tmx") continue;
    ++maps;
    EXPECT_TRUE(named.count(entry.path().filename().string()))
        << entry.path().filename() << " is in data/scenes but no scene of manifest.json names it";
  }
  EXPECT_GT(maps, 0);
}

TEST(LevelToolsRunTest, TheWholeMapIsDrawnWithItsObjectsAndWithoutTheUserInterface) {
  test::GameSession run;
  const std::string png = run.dir + "/map.png";
  test::GameRun r = run.Play({"--scene-file", PIT_LEVEL, "--frames", "1", "--map-picture", png}, "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture p(png);
  // 40 × 15 tiles at 16 pixels a tile: the map, not the 1280 × 720 view.
  ASSERT_EQ(p.w, 40 * 16);
  ASSERT_EQ(p.h, 15 * 16);
  const uint32_t sky = p.at(0, 0);
  // The top six rows hold no tiles: sky only, no lives counter or buttons over it.
  EXPECT_EQ(p.CountOther(0, 0, p.w, 6 * 16, sky), 0);
  // The right wall (column 39) lies far outside the camera's view at the spawn.
  EXPECT_GT(p.CountOther(39 * 16, 6 * 16, 40 * 16, 7 * 16, sky), 100);
  // The pit (columns 15 to 19) shows no ground, the ground beside it does.
  EXPECT_EQ(p.CountOther(15 * 16, 13 * 16, 20 * 16, 15 * 16, sky), 0);
  EXPECT_GT(p.CountOther(10 * 16, 13 * 16, 15 * 16, 15 * 16, sky), 1000);
  // The player stands at its spawn point (3.5, 2.5 tiles up), above the ground.
  EXPECT_GT(p.CountOther(48, 176, 64, 208, sky), 20);
}

TEST(LevelToolsRunTest, AMapTooLargeToDrawIsRefusedWithItsSize) {
  test::GameSession run;
  // 2,100 tiles wide: 33,600 pixels, more than the picture takes.
  std::ostringstream csv;
  for (int i = 0; i < 2100; ++i) csv << (i ? ",1" : "1");
  const std::string map = run.dir + "/wide.tmx";
  test::WriteFile(map,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2100\" height=\"1\" "
                  "tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
                  " <tileset firstgid=\"1\" source=\"" UNDERFOOT_DATA_DIR "/tilesets/tiles.tsx\"/>\n"
                  " <layer id=\"1\" name=\"Ground\" width=\"2100\" height=\"1\"><data encoding=\"csv\">" +
                      csv.str() + "</data></layer>\n</map>\n");
  const std::string png = run.dir + "/wide.png";
  test::GameRun r = run.Play({"--scene-file", map, "--frames", "1", "--map-picture", png}, "");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("map picture " + png + ": the scene 'wide' would be 33600 × 16 pixels"), std::string::npos)
      << r.output;
}

}  // namespace

namespace {

// The main camera clears to the colour the map sets in Tiled's own map
// property (`backgroundcolor`), not to its template's sky blue.
TEST(LevelToolsRunTest, TheMapsBackgroundColourReachesTheCamera) {
  test::GameSession s("underfoot-background");
  const std::string dump = s.dir + "/scene.json";
  test::GameRun r = test::RunGame({"--headless", "--frames", "2", "--prefs", s.prefs, "--scene-file",
                                   std::string(UNDERFOOT_TEST_DIR) + "/e2e/fixtures/tiled_background.tmx",
                                   "--dump-scene", dump});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json scene = nlohmann::json::parse(test::ReadFile(dump));
  nlohmann::json colour;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& e) {
    for (auto& c : e.value("components", nlohmann::json::array()))
      if (c["type"] == "Camera" && e["name"] == "Main Camera") colour = c["fields"]["backgroundColor"];
    for (auto& child : e.value("children", nlohmann::json::array())) walk(child);
  };
  for (auto& e : scene.is_array() ? scene : scene["entities"]) walk(e);
  ASSERT_TRUE(colour.is_array()) << "no main camera in the dump";
  const float want[] = {0xd0 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(colour[i].get<float>(), want[i], 1e-3f) << colour.dump();
}

}  // namespace

namespace {

// A square of one colour, written as a PNG.
void WriteSquare(const std::string& path, int size, uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// The left edge (in pixels) of the pixels of `colour`, or -1.
int LeftEdgeOf(const Picture& p, uint32_t colour) {
  for (int x = 0; x < p.w; ++x)
    for (int y = 0; y < p.h; ++y)
      if (p.at(x, y) == colour) return x;
  return -1;
}

// Image layers as Tiled 1.8 writes them: one with parallax 0 stays where it is
// on the screen while the camera follows the walking player, one with parallax
// 1 moves with the map, one repeating sideways fills the view's width; the
// whole-map picture shows them where they lie in the map.
TEST(LevelToolsRunTest, ImageLayersScrollByTheirParallaxFactorBehindTheTiles) {
  test::GameSession run;
  WriteSquare(run.dir + "/fixed.png", 32, 255, 0, 0);
  WriteSquare(run.dir + "/moving.png", 32, 0, 0, 255);
  WriteSquare(run.dir + "/band.png", 16, 0, 255, 0);
  std::string map = test::ReadFile(PIT_LEVEL);
  const std::string tileset = "source=\"../../../data/tilesets/tiles.tsx\"";
  map.replace(map.find(tileset), tileset.size(), "source=\"" UNDERFOOT_DATA_DIR "/tilesets/tiles.tsx\"");
  // Not a world section, so no name card covers the middle of the view.
  const std::string name = "value=\"World 09\"";
  map.replace(map.find(name), name.size(), "value=\"Parallax Showcase\"");
  // The pit filled in: the player walks on while the camera follows.
  for (const char* row : {"2,0,0,0,0,0,2", "5,0,0,0,0,0,5"}) {
    const std::string full = std::string(row).replace(2, 9, std::string(row).substr(0, 1) == "2" ? "2,2,2,2,2" : "5,5,5,5,5");
    map.replace(map.find(row), full.size(), full);
  }
  const std::string layers =
      " <imagelayer id=\"20\" name=\"Band\" offsetx=\"0\" offsety=\"16\" parallaxx=\"0.5\" repeatx=\"1\">\n"
      "  <image source=\"band.png\" width=\"16\" height=\"16\"/>\n </imagelayer>\n"
      " <imagelayer id=\"21\" name=\"Fixed\" offsetx=\"160\" offsety=\"32\" parallaxx=\"0\" parallaxy=\"0\">\n"
      "  <image source=\"fixed.png\" width=\"32\" height=\"32\"/>\n </imagelayer>\n"
      " <imagelayer id=\"22\" name=\"Moving\" offsetx=\"320\" offsety=\"32\">\n"
      "  <image source=\"moving.png\" width=\"32\" height=\"32\"/>\n </imagelayer>\n";
  map.insert(map.find(" <layer "), layers);
  test::WriteFile(run.dir + "/parallax.tmx", map);

  struct Shot {
    Picture picture;
    float camera, cameraY;
  };
  auto shoot = [&](int frames) {
    const std::string png = run.dir + "/shot" + std::to_string(frames) + ".png";
    test::GameRun r = run.Play({"--scene-file", run.dir + "/parallax.tmx", "--frames", std::to_string(frames),
                                "--screenshot", png},
                               "0 axis Horizontal 1\n");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto steps = r.Steps();
    if (steps.empty()) return Shot{Picture(png), 0, 0};
    return Shot{Picture(png), steps.back()["camera"]["x"].get<float>(), steps.back()["camera"]["y"].get<float>()};
  };
  Shot early = shoot(5), late = shoot(200);
  ASSERT_GT(early.picture.w, 0);
  ASSERT_GT(late.camera - early.camera, 3.0f) << "the camera did not follow the player";
  const float pixelsPerTile = late.picture.h / 15.0f;
  const uint32_t red = Picture(run.dir + "/fixed.png").at(0, 0);
  const uint32_t blue = Picture(run.dir + "/moving.png").at(0, 0), green = Picture(run.dir + "/band.png").at(0, 0);
  EXPECT_NEAR(LeftEdgeOf(late.picture, red), LeftEdgeOf(early.picture, red), 2) << "parallax 0 stays on the screen";
  EXPECT_NEAR(LeftEdgeOf(early.picture, blue) - LeftEdgeOf(late.picture, blue),
              (late.camera - early.camera) * pixelsPerTile, 3)
      << "parallax 1 moves with the map";
  // The band (world y 13 to 14) repeats across the whole width, at every camera position.
  for (const Shot* s : {&early, &late}) {
    const int row = static_cast<int>((s->cameraY + 7.5f - 13.5f) * pixelsPerTile);
    int covered = 0;
    for (int x = 0; x < s->picture.w; ++x) covered += s->picture.at(x, row) == green;
    EXPECT_GT(covered, s->picture.w * 3 / 4) << "(the section's name card may cover some of it)";
  }

  const std::string png = run.dir + "/map.png";
  test::GameRun r = run.Play({"--scene-file", run.dir + "/parallax.tmx", "--frames", "1", "--map-picture", png}, "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture whole(png);
  EXPECT_EQ(LeftEdgeOf(whole, blue), 320);
  EXPECT_EQ(LeftEdgeOf(whole, red), 160);
}

}  // namespace
