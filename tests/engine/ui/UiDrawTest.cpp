// What the user interface and the overlay put on the screen.
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PixelFont.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "../render/RenderFixture.h"

using namespace engine;
using rtest::PixelAt;
using rtest::Rgb;

namespace {

// Draws a scene into an offscreen 1280×720 target and hands the pixels to the tests. Canvas points
// count upwards from the bottom and surface rows downwards from the top, so the tests convert with
// 720 - y.
class UiDrawTest : public rtest::DataDir {
 protected:
  void SetUp() override {
    DataDir::SetUp();
    std::string err;
    renderer = Renderer::CreateOffscreen(1280, 720, err);
    // Stops the setup here if there is no renderer, since the render system below is given a
    // pointer to it.
    ASSERT_TRUE(renderer) << err;
    AddRenderSystem(scene, renderer.get());
    canvas = &scene.CreateEntity("Canvas").AddComponent<Canvas>();
  }
  void TearDown() override {
    // The scene goes first because its render system still holds a plain pointer to the renderer.
    scene.Clear();
    renderer.reset();
    DataDir::TearDown();
  }
  // Anchors and pivot are all at the lower left, so pos is the element's corner. At {100, 100}
  // with size {200, 100} it covers columns 100 to 299 and surface rows 520 to 619.
  Entity& Element(const std::string& name, Vec2 pos, Vec2 size) {
    Entity& e = scene.CreateEntity(name, &canvas->transform());
    auto& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return e;
  }
  // Counts pixels of a colour in a screen box.
  int Count(SDL_Surface* s, SDL_Rect box, Rgb c) {
    // Only exact matches count, so blended edges are left out. The box is in surface coordinates
    // and excludes its right and bottom ends.
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) n += PixelAt(s, x, y) == c;
    return n;
  }
  // Render has to come before the read, which otherwise would not show the current scene. The
  // caller frees the returned surface.
  SDL_Surface* Frame() {
    scene.GetSystem<RenderSystem>()->Render();
    return renderer->ReadPixels();
  }

  Scene scene;
  std::unique_ptr<Renderer> renderer;
  Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, ImagesAndTextWithTheBuiltInFontWhenTheFontFilesAreMissing) {
  LogCapture log;
  Entity& panel = Element("Panel", {100, 100}, {200, 100});
  panel.AddComponent<Image>().color = {0, 0, 1, 1};
  Entity& sprite = Element("Icon", {400, 100}, {64, 64});
  sprite.AddComponent<Image>().sprite = "test/solid_red";
  Entity& label = Element("Label", {600, 100}, {400, 100});
  auto& t = label.AddComponent<Text>();
  t.text = "LIVES\n3";
  t.fontSize = 28;  // 4 × the 7-pixel glyphs
  t.color = {1, 1, 0, 1};
  t.alignment = TextAlignment::MiddleCenter;
  SDL_Surface* s = Frame();
  EXPECT_EQ(PixelAt(s, 150, 720 - 150), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelAt(s, 430, 720 - 130), (Rgb{255, 0, 0}));
  // The label's own box: canvas heights 100 to 200 are surface rows 520 to 620.
  int yellow = Count(s, {600, 720 - 200, 400, 100}, {255, 255, 0});
  EXPECT_GT(yellow, 200);
  // At scale 4 each glyph pixel covers 16 screen pixels. Smoothing or a position between pixels
  // would leave a count that 16 does not divide.
  EXPECT_EQ(yellow % 16, 0);  // whole 4×4 glyph pixels
  EXPECT_TRUE(PixelFont::Default().builtIn);
  EXPECT_TRUE(log.Contains("using the built-in font"));
  SDL_FreeSurface(s);
}

TEST_F(UiDrawTest, FontFromTheDataFolderAndGreyedDisabledButtons) {
  // A 2-glyph font: "A" is a full 4×6 block, "B" an empty one.
  SDL_Surface* f = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
  // Fills only the left cell. The right one keeps the zero pixels of a new surface, which makes
  // "B" blank.
  Fill(f, 0, 0, 4, 6, 255, 255, 255);
  IMG_SavePNG(f, Path("sprites/font.png").c_str());
  SDL_FreeSurface(f);
  WriteFile("sprites/font.json", R"({"image":"font.png","glyphWidth":4,"glyphHeight":6,"firstChar":65,"columns":2,"chars":"AB","advance":5})");
  // The default font is shared and may have been loaded by an earlier test, so it is dropped after
  // the new files are written and loaded from them on next use.
  PixelFont::Reset();
  Entity& label = Element("Label", {0, 0}, {100, 100});
  auto& t = label.AddComponent<Text>();
  t.text = "AaB";  // lower case falls back to the capital
  t.fontSize = 12;
  t.alignment = TextAlignment::LowerLeft;

  Entity& on = Element("On", {300, 0}, {100, 100});
  on.AddComponent<Image>();
  on.AddComponent<Button>();
  Entity& off = Element("Off", {500, 0}, {100, 100});
  off.AddComponent<Image>();
  off.AddComponent<Button>().interactable = false;

  SDL_Surface* s = Frame();
  EXPECT_FALSE(PixelFont::Default().builtIn);
  // Size 12 over a glyph height of 6 gives scale 2, so a 4×6 block becomes 8×12. "A" and "a" each
  // draw one and "B" adds nothing: 192 pixels.
  EXPECT_EQ(Count(s, {0, 620, 100, 100}, {255, 255, 255}), 2 * (8 * 12));  // two blocks at scale 2
  EXPECT_EQ(PixelAt(s, 350, 670), (Rgb{255, 255, 255}));
  Rgb grey = PixelAt(s, 550, 670);
  // Both images are white by default, so the darker but still neutral colour comes from the
  // disabled button.
  EXPECT_LT(grey.r, 200);
  EXPECT_EQ(grey.r, grey.g);
  SDL_FreeSurface(s);
}

TEST_F(UiDrawTest, OverlayCardCoversTheSceneAndTheNoticeSitsAtTheBottom) {
  Entity& bright = Element("Bright", {0, 0}, {1280, 720});
  bright.AddComponent<Image>().color = {1, 1, 1, 1};
  OverlayState state;
  // The callback captures state by reference and is asked again for each frame, so the changes
  // below show without setting the overlay again.
  scene.GetSystem<RenderSystem>()->SetOverlay([&] { return state; });
  SDL_Surface* s = Frame();
  EXPECT_EQ(PixelAt(s, 640, 100), (Rgb{255, 255, 255}));
  SDL_FreeSurface(s);

  state.notice = "Copied to the clipboard";
  s = Frame();
  EXPECT_EQ(PixelAt(s, 640, 100), (Rgb{255, 255, 255}));
  EXPECT_LT(PixelAt(s, 5, 715).r, 128);  // the notice bar darkens the bottom line
  SDL_FreeSurface(s);

  state.cardShowing = true;
  state.cardText = "underfoot\nplay it on your phone";
  s = Frame();
  EXPECT_LT(PixelAt(s, 20, 20).r, 40);
  // A plain card would have very few colours; more than three show that its text was drawn as
  // well.
  EXPECT_GT(rtest::DistinctColours(s), 3);
  SDL_FreeSurface(s);
}

TEST_F(UiDrawTest, AnElementScaledToZeroIsNotDrawnAndAHalfScaleDrawsHalfTheSize) {
  Entity& hidden = Element("Hidden", {100, 100}, {200, 100});
  hidden.AddComponent<Image>().color = {0, 0, 1, 1};
  auto& label = scene.CreateEntity("Label", &hidden.transform()).AddComponent<Text>();
  label.text = "HIDDEN";
  label.color = {1, 1, 0, 1};
  // The zero scale is set on the parent only, and the label must inherit it.
  hidden.transform().SetLocalScale({0, 0, 0});
  Entity& half = Element("Half", {400, 100}, {200, 100});
  half.AddComponent<Image>().color = {1, 0, 0, 1};
  half.transform().SetLocalScale({0.5f, 0.5f, 1});
  SDL_Surface* s = Frame();
  EXPECT_EQ(Count(s, {0, 0, 1280, 720}, {0, 0, 255}), 0);
  EXPECT_EQ(Count(s, {0, 0, 1280, 720}, {255, 255, 0}), 0) << "its children are hidden too";
  // Half of 200×100 is 100×50. Exactly 5000 pure red pixels also mean that the edges are not
  // blended.
  EXPECT_EQ(Count(s, {0, 0, 1280, 720}, {255, 0, 0}), 100 * 50);
  SDL_FreeSurface(s);
  // Restoring the scale brings the panel back, so the zero scale only skipped drawing and left
  // nothing disabled.
  hidden.transform().SetLocalScale({1, 1, 1});
  s = Frame();
  EXPECT_EQ(PixelAt(s, 150, 720 - 150), (Rgb{0, 0, 255}));
  SDL_FreeSurface(s);
}

}  // namespace
