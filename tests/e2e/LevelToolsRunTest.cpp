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
