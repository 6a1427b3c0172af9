// Drawing one 1280×720 frame with the software renderer: 400 sprites over a
// tile layer that fills the view. Target: under 2 ms a frame.
// BM_BackgroundFrame: a frame of only the two shipped background pictures of
// a theme (far and near, repeated sideways) under a camera that moves every
// frame, the cost a running level pays for its parallax.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParallaxLayer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;

namespace {

// A sheet of 8 coloured 16×16 frames and a tileset of 8 tiles, made on the spot
// so the figure does not depend on the shipped art.
std::filesystem::path MakeData() {
  auto dir = std::filesystem::temp_directory_path() / ("underfoot-bench-render-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sprites");
  std::filesystem::create_directories(dir / "tilesets");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 16, 32, SDL_PIXELFORMAT_RGBA32);
  std::string frames;
  for (int i = 0; i < 8; ++i) {
    SDL_Rect r{i * 16, 0, 16, 16};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 30 * i, 255 - 30 * i, 100, 255));
    SDL_Rect hole{i * 16 + 4, 4, 8, 8};  // some transparency, as real sprites have
    SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    frames += (i ? "," : "") + std::string("\"f") + std::to_string(i) + "\": {\"x\": " + std::to_string(i * 16) +
              ", \"y\": 0, \"w\": 16, \"h\": 16}";
  }
  IMG_SavePNG(s, (dir / "sprites/bench.png").c_str());
  IMG_SavePNG(s, (dir / "tilesets/bench.png").c_str());
  SDL_FreeSurface(s);
  std::ofstream(dir / "sprites/bench.json") << "{\"image\": \"bench.png\", \"frames\": {" << frames << "}}";
  return dir;
}

// A 1280×720 offscreen renderer drawing a scene that has a main camera (the
// scene goes before the renderer).
struct Stage {
  std::unique_ptr<Renderer> renderer;
  Scene scene;
  Entity* cam = nullptr;
  Camera* camera = nullptr;

  bool Open(benchmark::State& state) {
    Log::SetConsoleLevel(LogLevel::Error);
    std::string err;
    renderer = Renderer::CreateOffscreen(1280, 720, err);
    if (!renderer) {
      state.SkipWithError(err.c_str());
      return false;
    }
    AddRenderSystem(scene, renderer.get());
    cam = &scene.CreateEntity("Main Camera");
    camera = &cam->AddComponent<Camera>();
    return true;
  }
  ~Stage() { scene.Clear(); }
};

void BM_RenderFrame(benchmark::State& state) {
  auto dir = MakeData();
  Assets::SetDataDir(dir.string());
  Stage stage;
  if (!stage.Open(state)) return;
  Scene& scene = stage.scene;
  Entity& cam = *stage.cam;
  stage.camera->orthographicSize = 7.5f;  // 40 × 15 tiles in view, 3 screen pixels per art pixel
  cam.transform().SetPosition({20, 7.5f, -10});

  Entity& ground = scene.CreateEntity("Tiles");
  std::vector<int> gids(64 * 16);
  for (size_t i = 0; i < gids.size(); ++i) gids[i] = 1 + static_cast<int>(i % 8);
  ground.AddComponent<TilemapRenderer>().SetTiles(64, 16, gids, {{1, "tilesets/bench.png", 16, 16, 8}});

  for (int i = 0; i < 400; ++i) {
    Entity& e = scene.CreateEntity("Sprite");
    e.transform().SetPosition({0.5f + (i % 40), 0.5f + (i / 40) * 1.4f, 0});
    if (i % 3 == 0) e.transform().SetLocalScale({-1, 1, 1});
    auto& s = e.AddComponent<SpriteRenderer>();
    s.sprite = "bench/f" + std::to_string(i % 8);
    s.sortingLayerName = (i % 2) ? "Level" : "Default";
    s.sortingOrder = i % 5;
  }
  auto* rs = scene.GetSystem<RenderSystem>();
  rs->Render();  // textures made outside the timing
  for (auto _ : state) {
    rs->Render();
    benchmark::ClobberMemory();
  }
  state.counters["sprites"] = 400;
  scene.Clear();
  std::filesystem::remove_all(dir);
}

void BM_BackgroundFrame(benchmark::State& state, const char* theme) {
  Stage stage;
  if (!stage.Open(state)) return;
  Scene& scene = stage.scene;
  Entity& cam = *stage.cam;
  stage.camera->orthographicSize = 9;  // 32 × 18 units, as a level's camera
  const float pictureParallax[2] = {0.25f, 0.5f};
  for (int i = 0; i < 2; ++i) {
    Entity& e = scene.CreateEntity(i ? "Near" : "Far");
    auto& layer = e.AddComponent<ParallaxLayer>();
    layer.SetImage(std::string(UNDERFOOT_DATA_DIR) + "/backgrounds/" + theme + (i ? "_near.png" : "_far.png"));
    layer.topLeft = {0, 18};
    layer.size = {32, 18};
    layer.parallax = {pictureParallax[i], 1};
    layer.repeatX = true;
  }
  auto* rs = scene.GetSystem<RenderSystem>();
  float x = 16;
  cam.transform().SetPosition({x, 9, -10});
  rs->Render();  // textures made outside the timing
  for (auto _ : state) {
    x += 0.37f;  // a running player's camera: the pictures move every frame
    cam.transform().SetPosition({x, 9, -10});
    rs->Render();
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BackgroundFrame, overground, "overground")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BackgroundFrame, castle, "castle")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
