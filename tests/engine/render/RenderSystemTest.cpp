// Drawing through the offscreen renderer: order, mirroring, placement,
// tiles, missing art and screenshots.
#include <SDL_image.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParallaxLayer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TilemapRenderer.h"
#include "RenderFixture.h"

using namespace engine;
using rtest::PixelAt;
using rtest::Rgb;

namespace {

constexpr Rgb RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255}, MAGENTA{255, 0, 255},
    BLACK{0, 0, 0};
constexpr Color SKY{0, 0, 0, 1};

// 320×180 output, camera at the origin showing 11.25 units high: one screen
// pixel per art pixel, world (x, y) at screen (160 + 16x, 90 - 16y).
class RenderTest : public rtest::DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    std::string err;
    renderer = Renderer::CreateOffscreen(320, 180, err);
    ASSERT_TRUE(renderer) << err;
    Entity& cam = scene.CreateEntity("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    camera->orthographicSize = 5.625f;
    camera->backgroundColor = SKY;
    AddRenderSystem(scene, renderer.get());
  }
  void TearDown() override {
    scene.Clear();
    renderer.reset();
    DataDir::TearDown();
  }
  SpriteRenderer& Sprite(const std::string& name, const std::string& key, Vec3 pos = {}) {
    Entity& e = scene.CreateEntity(name);
    e.transform().SetPosition(pos);
    auto& s = e.AddComponent<SpriteRenderer>();
    s.sprite = key;
    return s;
  }
  SDL_Surface* Frame() {
    scene.GetSystem<RenderSystem>()->Render();
    if (frame) SDL_FreeSurface(frame);
    frame = renderer->ReadPixels();
    return frame;
  }
  Rgb At(int x, int y) { return PixelAt(frame, x, y); }

  Scene scene;
  std::unique_ptr<Renderer> renderer;
  Camera* camera = nullptr;
  SDL_Surface* frame = nullptr;
  ~RenderTest() override {
    if (frame) SDL_FreeSurface(frame);
  }
};

TEST_F(RenderTest, SortingLayerThenOrderThenSceneOrderDecidesWhatIsOnTop) {
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    Rgb top;
  } cases[] = {
      {"Default", 0, "Default", 0, BLUE},            // same: later in the scene wins
      {"Default", 1, "Default", 0, RED},             // higher order wins
      {"Level", 0, "Default", 5, RED},               // later layer beats any order
      {"Background", 9, "Foreground Effect", -9, BLUE},
      {"UI", 0, "Level", 100, RED},
  };
  for (const Case& c : cases) {
    scene.Clear();
    Entity& cam = scene.CreateEntity("Main Camera");
    camera = &cam.AddComponent<Camera>();
    camera->orthographicSize = 5.625f;
    SpriteRenderer& a = Sprite("A", "test/solid_red");
    SpriteRenderer& b = Sprite("B", "test/solid_blue");
    a.sortingLayerName = c.layerA;
    a.sortingOrder = c.orderA;
    b.sortingLayerName = c.layerB;
    b.sortingOrder = c.orderB;
    Frame();
    EXPECT_EQ(At(160, 90), c.top) << c.layerA << " " << c.orderA << " vs " << c.layerB << " " << c.orderB;
  }
}

TEST_F(RenderTest, OneEntitysRenderersDrawInTheOrderOfItsList) {
  // Enough renderers with equal keys that a sort which does not keep their
  // order would mix them up; whichever of them is last must be on top.
  Entity& cam = scene.CreateEntity("Main Camera");
  camera = &cam.AddComponent<Camera>();
  camera->orthographicSize = 5.625f;
  Entity& e = scene.CreateEntity("Stack");
  std::vector<SpriteRenderer*> stack;
  for (int i = 0; i < 40; ++i) {
    auto& s = e.AddComponent<SpriteRenderer>();
    s.sprite = (i % 3 == 0) ? "test/solid_green" : "test/solid_red";
    stack.push_back(&s);
  }
  for (int last : {39, 20, 3}) {
    for (int i = 0; i < 40; ++i) stack[i]->sprite = (i == last) ? "test/solid_blue" : (i % 3 == 0) ? "test/solid_green" : "test/solid_red";
    for (int i = last + 1; i < 40; ++i) stack[i]->enabled = false;
    Frame();
    EXPECT_EQ(At(160, 90), BLUE) << "last drawn: " << last;
  }
}

TEST_F(RenderTest, UnknownSortingLayerDrawsAsDefaultAndIsReportedOnce) {
  LogCapture log;
  SpriteRenderer& a = Sprite("A", "test/solid_red");
  SpriteRenderer& b = Sprite("B", "test/solid_blue");
  a.sortingLayerName = "Nonsense";
  a.sortingOrder = 1;  // as "Default" with a higher order it ends on top
  b.sortingLayerName = "Default";
  Frame();
  Frame();
  EXPECT_EQ(At(160, 90), RED);
  int reports = 0;
  for (auto& e : log.Entries()) reports += e.message.find("'Nonsense'") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(RenderTest, SpriteIsUprightPlacedByPivotAndMirroredByNegativeScale) {
  // quad: top-left red, top-right blue, bottom green; centred at (2, 1).
  SpriteRenderer& q = Sprite("Q", "test/quad", {2, 1, 0});
  Frame();
  // Its screen box is x 184..199, y 66..81.
  EXPECT_EQ(At(186, 68), RED);
  EXPECT_EQ(At(197, 68), BLUE);
  EXPECT_EQ(At(190, 79), GREEN);
  EXPECT_EQ(At(183, 74), BLACK);  // just outside
  EXPECT_EQ(At(200, 74), BLACK);

  q.transform().SetLocalScale({-1, 1, 1});
  Frame();
  EXPECT_EQ(At(186, 68), BLUE);
  EXPECT_EQ(At(197, 68), RED);

  q.transform().SetLocalScale({1, 1, 1});
  q.flipX = true;
  Frame();
  EXPECT_EQ(At(186, 68), BLUE);

  // A pivot at the bottom-left puts the sprite up and to the right of its position.
  Sprite("P", "test/pivot_bl", {-4, -2, 0});
  Frame();
  EXPECT_EQ(At(160 - 64 + 2, 90 + 32 - 2), WHITE);
  EXPECT_EQ(At(160 - 64 - 2, 90 + 32 - 2), BLACK);
}

TEST_F(RenderTest, DisabledTintedRotatedAndScaledSprites) {
  SpriteRenderer& s = Sprite("S", "test/solid_red");
  s.enabled = false;
  Frame();
  EXPECT_EQ(At(160, 90), BLACK);

  s.enabled = true;
  s.sprite = "test/pivot_bl";
  s.color = {0, 1, 0, 1};
  Frame();
  EXPECT_EQ(At(165, 85), GREEN);  // white tinted green

  // Turned 90° counter-clockwise about the bottom-left pivot: it now covers
  // the square to the left of the position.
  s.transform().SetRotation(90);
  Frame();
  EXPECT_EQ(At(155, 85), GREEN);
  EXPECT_EQ(At(165, 85), BLACK);

  s.transform().SetRotation(0);
  s.transform().SetLocalScale({2, 2, 1});
  Frame();
  EXPECT_EQ(At(160 + 30, 90 - 30), GREEN);
}

TEST_F(RenderTest, TiledSpriteRepeatsToFillDrawSize) {
  SpriteRenderer& s = Sprite("Strip", "test/quad", {0, 0, 0});
  s.drawSize = {3, 1};
  s.tiled = true;
  Frame();
  // Three copies across x 136..183: each one's top-left quarter is red.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(At(136 + 16 * i + 2, 84), RED) << i;
    EXPECT_EQ(At(136 + 16 * i + 13, 84), BLUE) << i;
  }
  s.tiled = false;
  Frame();
  EXPECT_EQ(At(136 + 16 + 2, 84), RED);  // stretched: still red in the middle of the left half
  EXPECT_EQ(At(136 + 30, 84), BLUE);
}

TEST_F(RenderTest, TileLayerRowZeroIsTheTopRow) {
  Entity& map = scene.CreateEntity("Decoration");
  map.transform().SetPosition({-2, -1, 0});  // bottom-left corner of a 2×2 map
  auto& t = map.AddComponent<TilemapRenderer>();
  t.SetTiles(2, 2, {1, 0, 0, 2 | static_cast<int>(TilemapRenderer::FLIP_H)}, {{1, "tilesets/tiles.png", 16, 16, 2}});
  Frame();
  EXPECT_EQ(At(160 - 32 + 8, 90 - 8), RED);   // row 0, column 0: top-left cell
  EXPECT_EQ(At(160 - 16 + 8, 90 + 8), BLUE);  // row 1, column 1: bottom-right cell
  EXPECT_EQ(At(160 - 16 + 8, 90 - 8), BLACK);
  EXPECT_EQ(t.TileAt(1, 1), 2);

  LogCapture log;
  t.SetTiles(3, 3, {1, 2}, {});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "2 tile ids for a 3x3 grid"));
  EXPECT_EQ(t.width(), 0);
}

// A background picture is drawn as its visible parts only (its wholly
// transparent 8 × 8 cells skipped): the frame must be the one the whole picture
// gives, wherever the camera puts it, and the parts must cover every pixel
// that is not transparent.
TEST_F(RenderTest, ABackgroundPictureDrawsAsItsVisiblePartsWithTheSamePixels) {
  // 64 × 40: transparent but for a solid band, a lone pixel, a half-seen one and a cell-crossing stripe.
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 64, 40, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(pic);
  SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 9, 9, 9, 0));
  SDL_Rect band{0, 32, 64, 8}, stripe{20, 5, 30, 6};
  SDL_FillRect(pic, &band, SDL_MapRGBA(pic->format, 0, 200, 0, 255));
  SDL_FillRect(pic, &stripe, SDL_MapRGBA(pic->format, 200, 0, 0, 255));
  static_cast<Uint32*>(pic->pixels)[17 * (pic->pitch / 4) + 3] = SDL_MapRGBA(pic->format, 0, 0, 255, 255);
  static_cast<Uint32*>(pic->pixels)[25 * (pic->pitch / 4) + 60] = SDL_MapRGBA(pic->format, 255, 255, 255, 128);
  const std::string name = "/in-memory/background.png";
  ImageCache::Put(name, pic);

  const std::vector<SDL_Rect>* parts = renderer->VisibleParts(name);
  ASSERT_TRUE(parts);
  long long covered = 0;
  for (const SDL_Rect& r : *parts) covered += static_cast<long long>(r.w) * r.h;
  // The band's 8 cells a row, the stripe's 5 × 2 cells and the two lone pixels' cells: half of it skipped.
  EXPECT_EQ(covered, 8 * 64 + 10 * 64 + 2 * 64);
  for (int y = 0; y < pic->h; ++y)
    for (int x = 0; x < pic->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(static_cast<Uint32*>(pic->pixels)[y * (pic->pitch / 4) + x], pic->format, &r, &g, &b, &a);
      if (!a) continue;
      const SDL_Point at{x, y};
      bool in = false;
      for (const SDL_Rect& part : *parts) in |= SDL_PointInRect(&at, &part) == SDL_TRUE;
      EXPECT_TRUE(in) << x << "," << y;
    }

  Entity& e = scene.CreateEntity("Far");
  auto& layer = e.AddComponent<ParallaxLayer>();
  layer.SetImage(name);
  layer.topLeft = {-2, 1.5f};
  layer.size = {4, 2.5f};
  layer.parallax = {0.25f, 1};
  layer.repeatX = true;
  layer.color = {1, 0.5f, 1, 1};
  std::string err;
  auto reference = Renderer::CreateOffscreen(320, 180, err);
  ASSERT_TRUE(reference) << err;
  SDL_Texture* whole = reference->TextureForImage(name);
  ASSERT_TRUE(whole);
  for (float camX : {0.0f, 0.37f, 1.5f, -3.03f, 7.77f}) {
    camera->transform().SetPosition({camX, 0, 0});
    SDL_Surface* got = Frame();
    // The whole picture, repeated, where the layer puts it (one art pixel to a screen pixel here).
    reference->BeginFrame();
    reference->FillRect({0, 0, 320, 180}, SKY);
    const Vec2 at = layer.ShiftedTopLeft({camX, 0});
    const float left = camX - 10;
    for (float x = at.x + std::floor((left - at.x) / 4) * 4; x < camX + 10; x += 4) {
      const float x0 = std::round(160 + (x - camX) * 16), y0 = std::round(90 - at.y * 16);
      reference->DrawTexture(whole, {0, 0, 64, 40}, {x0, y0, 64, 40}, layer.color);
    }
    SDL_Surface* want = reference->ReadPixels();
    ASSERT_TRUE(want);
    int differ = 0, drawn = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) {
        differ += !(PixelAt(got, x, y) == PixelAt(want, x, y));
        drawn += !(PixelAt(got, x, y) == BLACK);
      }
    SDL_FreeSurface(want);
    EXPECT_EQ(differ, 0) << "camera at " << camX;
    EXPECT_GT(drawn, 320 * 8) << "camera at " << camX;
  }
}

TEST_F(RenderTest, MissingSpriteDrawsACheckerAndIsLoggedOnce) {
  LogCapture log;
  Sprite("Ghost", "test/no_such_frame");
  Sprite("Other", "nosheet/x", {3, 0, 0});
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(At(160 - 6, 90 - 6), MAGENTA);
  bool sawBlack = false;
  for (int x = 152; x < 168; ++x) sawBlack |= At(x, 85) == BLACK;
  EXPECT_TRUE(sawBlack);
  EXPECT_EQ(At(160 + 48 - 6, 90 - 6), MAGENTA);
  int frameLines = 0, sheetLines = 0;
  for (auto& e : log.Entries()) {
    frameLines += e.message.find("no frame 'no_such_frame'") != std::string::npos;
    sheetLines += e.message.find("no sprite sheet 'nosheet'") != std::string::npos;
  }
  EXPECT_EQ(frameLines, 1);
  EXPECT_EQ(sheetLines, 1);
}

TEST_F(RenderTest, LetterBoxesToTheTargetAspect) {
  struct Case {
    int w, h;
    float aspect;
    SDL_Rect expect;
  } cases[] = {
      {1280, 720, 16.0f / 9, {0, 0, 1280, 720}},
      {1600, 720, 16.0f / 9, {160, 0, 1280, 720}},  // wide window: bars left and right
      {1280, 1024, 16.0f / 9, {0, 152, 1280, 720}},  // tall window: bars top and bottom
      {1280, 720, 4.0f / 3, {160, 0, 960, 720}},
  };
  for (auto& c : cases) {
    SDL_Rect r = Renderer::FitViewport(c.w, c.h, c.aspect);
    EXPECT_EQ(r.x, c.expect.x);
    EXPECT_EQ(r.y, c.expect.y);
    EXPECT_EQ(r.w, c.expect.w);
    EXPECT_EQ(r.h, c.expect.h);
  }
  // Pixel-perfect where a whole factor loses little of the picture.
  EXPECT_FLOAT_EQ(Renderer::ArtScale({0, 0, 1280, 720}, 11.25f), 4.0f);
  EXPECT_FLOAT_EQ(Renderer::ArtScale({0, 0, 1280, 720}, 10.0f), 4.5f);
  EXPECT_FLOAT_EQ(Renderer::ArtScale({0, 0, 64, 36}, 11.25f), 0.2f);

  // Drawn: bars stay black, the game area shows the camera's background.
  std::string err;
  auto wide = Renderer::CreateOffscreen(400, 180, err);
  scene.GetSystem<RenderSystem>()->SetRenderer(wide.get());
  camera->backgroundColor = {1, 1, 1, 1};
  scene.GetSystem<RenderSystem>()->Render();
  SDL_Surface* s = wide->ReadPixels();
  EXPECT_EQ(PixelAt(s, 10, 90), (BLACK));
  EXPECT_EQ(PixelAt(s, 200, 90), WHITE);
  EXPECT_EQ(PixelAt(s, 390, 90), (BLACK));
  SDL_FreeSurface(s);
  EXPECT_EQ(camera->pixelRect().x, 40);
  Vec2 w = camera->ScreenToWorldPoint({200 + 16, 90 - 32});
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  scene.GetSystem<RenderSystem>()->SetRenderer(renderer.get());
}

TEST_F(RenderTest, ScreenshotOfASmallSceneIsNotBlank) {
  std::string err;
  auto big = Renderer::CreateOffscreen(err);  // 1280×720, as --headless --screenshot uses
  ASSERT_TRUE(big) << err;
  scene.GetSystem<RenderSystem>()->SetRenderer(big.get());
  camera->backgroundColor = {0.36f, 0.58f, 0.99f, 1};
  Sprite("A", "test/quad", {-2, 0, 0});
  Sprite("B", "test/solid_green", {2, 1, 0});
  Entity& map = scene.CreateEntity("Ground");
  map.transform().SetPosition({-8, -5, 0});
  map.AddComponent<TilemapRenderer>().SetTiles(3, 1, {1, 2, 1}, {{1, "tilesets/tiles.png", 16, 16, 2}});
  scene.GetSystem<RenderSystem>()->Render();
  big->Present();
  std::string png = Path("shot.png");
  ASSERT_TRUE(big->SavePng(png));
  SDL_Surface* back = IMG_Load(png.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 1280);
  EXPECT_EQ(back->h, 720);
  EXPECT_GE(rtest::DistinctColours(back), 4);  // sky, red, green, blue
  SDL_FreeSurface(back);

  LogCapture log;
  EXPECT_FALSE(big->SavePng(Path("no/such/folder/shot.png")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "shot.png"));
  scene.GetSystem<RenderSystem>()->SetRenderer(renderer.get());
}

TEST(CameraTest, MainPrefersTheTaggedCameraAndMapsPoints) {
  Scene scene;
  RenderSettings::targetAspect = 16.0f / 9;
  EXPECT_EQ(Camera::main(scene), nullptr);
  auto& first = scene.CreateEntity("Side").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(scene), &first);
  Entity& m = scene.CreateEntity("Main");
  m.SetTag("MainCamera");
  auto& tagged = m.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(scene), &tagged);
  tagged.enabled = false;
  EXPECT_EQ(Camera::main(scene), &first);

  m.transform().SetPosition({10, 3, -10});
  tagged.orthographicSize = 4;
  EXPECT_NEAR(tagged.aspect(), 16.0f / 9, 1e-6);
  ViewRect v = tagged.viewRect();
  EXPECT_NEAR(v.min.y, -1, 1e-5);
  EXPECT_NEAR(v.max.x, 10 + 4 * 16.0f / 9, 1e-4);
  Vec2 vp = tagged.WorldToViewportPoint({10, 3, 0});
  EXPECT_NEAR(vp.x, 0.5f, 1e-5);
  EXPECT_NEAR(vp.y, 0.5f, 1e-5);
  Vec2 centre = tagged.ScreenToWorldPoint({640, 360});
  EXPECT_NEAR(centre.x, 10, 1e-4);
  EXPECT_NEAR(centre.y, 3, 1e-4);
}

}  // namespace

namespace {

// With skip-unchanged on (the window driver's mode), a still picture is not
// drawn again; once it has been still a while it is compared only every few
// frames, so a change made without an event shows within kLookEvery frames, and
// at the next frame after LookNow (an input event) or Redraw.
TEST_F(RenderTest, AStillScreenIsComparedSparselyButAnEventLooksAtOnce) {
  RenderSystem& rs = *scene.GetSystem<RenderSystem>();
  rs.SetSkipUnchanged(true);
  SpriteRenderer& s = Sprite("S", "test/solid_red");
  rs.Render();
  EXPECT_TRUE(rs.drewFrame());
  for (int i = 0; i < RenderSystem::kStillFrames + 10; ++i) {
    rs.Render();
    EXPECT_FALSE(rs.drewFrame()) << i;
  }
  struct Case {
    const char* what;
    std::function<void()> before;
    int withinFrames;
  };
  const Case cases[] = {
      {"a change alone", [] {}, RenderSystem::kLookEvery},
      {"a change and LookNow", [&] { rs.LookNow(); }, 1},
      {"a change and Redraw", [&] { rs.Redraw(); }, 1},
  };
  float x = 0;
  for (const Case& c : cases) {
    for (int i = 0; i < RenderSystem::kStillFrames + 3; ++i) rs.Render();  // still again, and sparse
    x += 1;
    s.transform().SetPosition({x, 0, 0});
    c.before();
    int frames = 0;
    do {
      rs.Render();
      ++frames;
    } while (!rs.drewFrame() && frames < 100);
    EXPECT_LE(frames, c.withinFrames) << c.what;
    EXPECT_GE(frames, 1) << c.what;
  }
  rs.SetSkipUnchanged(false);
}

}  // namespace
