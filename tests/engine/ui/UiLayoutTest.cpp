// Rectangles, canvas scaling and what a press at a screen point hits.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualButton.h"

using namespace engine;

namespace {

// A scene with one canvas and the UI system over it. Members are built in declaration order, so
// the scene exists before the system that refers to it, and the canvas is added last, in the
// constructor body.
struct UiScene {
  Scene scene;
  Canvas* canvas;
  UiSystem ui{scene};
  UiScene() {
    // The aspect is static and shared by the tests, so each scene sets it anew. With a canvas
    // height of 720 it gives a width of 1280, which the expected numbers below rely on.
    RenderSettings::targetAspect = 16.0f / 9;
    canvas = &scene.CreateEntity("Canvas").AddComponent<Canvas>();
  }
  // Without a parent the element hangs directly on the canvas, so its anchors then refer to the
  // whole canvas.
  RectTransform& Element(const std::string& name, Entity* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    Entity& e = scene.CreateEntity(name, parent ? &parent->transform() : &canvas->transform());
    auto& rt = e.AddComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
  }
  // Both anchors sit in the parent's bottom-left corner and the pivot is in the middle, so
  // `centre` is the button's centre in the parent's coordinates. A centre of (200, 200) with the
  // default size covers x 150 to 250 and y 175 to 225.
  Button& MakeButton(const std::string& name, Vec2 centre, Vec2 size = {100, 50}, Entity* parent = nullptr) {
    auto& rt = Element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
    rt.entity().AddComponent<Image>();
    return rt.entity().AddComponent<Button>();
  }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3);
  EXPECT_NEAR(r.y, y, 1e-3);
  EXPECT_NEAR(r.width, w, 1e-3);
  EXPECT_NEAR(r.height, h, 1e-3);
}

TEST(RectTransformTest, AnchorsPivotAndNesting) {
  UiScene u;
  // Sizes the canvas before rectangles are read. The elements below are created later with no
  // further layout call, so WorldRect must follow from their current anchors.
  u.ui.UpdateLayout();
  struct Case {
    Vec2 aMin, aMax, pivot, pos, size;
    Rect expect;
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},   // centred
      {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 40}, {20, 650, 100, 40}},                     // top-left corner
      {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {1220, 10, 50, 50}},                      // bottom-right corner
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},                      // stretched
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}, {20, 20, 1240, 60}},                    // bottom bar, inset
  };
  // In the bottom-right case the anchor is (1280, 0), the offset moves the pivot to (1270, 10),
  // and a pivot on the right edge puts x at 1270 - 50 = 1220. In the inset bar the anchors span
  // 1280, the size of -40 leaves 1240, and centring on 640 gives x = 20.
  for (auto& c : cases) {
    auto& rt = u.Element("E", nullptr, c.aMin, c.aMax, c.pivot, c.pos, c.size);
    ExpectRect(rt.WorldRect(), c.expect.x, c.expect.y, c.expect.width, c.expect.height);
  }
  // A child's anchors refer to its parent's rectangle.
  auto& panel = u.Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 200});
  // The panel's top-right corner is (940, 460). The offset moves the child's pivot to (935, 455),
  // and subtracting its size gives (885, 435).
  auto& child = u.Element("Child", &panel.entity(), {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 20});
  ExpectRect(panel.WorldRect(), 540, 260, 400, 200);
  ExpectRect(child.WorldRect(), 885, 435, 50, 20);
  // An entity without a rectangle passes its parent's on.
  Entity& plain = u.scene.CreateEntity("Plain", &panel.transform());
  auto& grandchild = u.Element("Grand", &plain, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  ExpectRect(grandchild.WorldRect(), 540, 260, 10, 10);
}

TEST(CanvasTest, ScalesToFitTheHeightOfTheGameArea) {
  UiScene u;
  std::string err;
  auto r = Renderer::CreateOffscreen(1920, 1080, err);
  ASSERT_TRUE(r) << err;
  u.ui.SetRenderer(r.get());
  u.ui.UpdateLayout();
  // 1080 pixels over a canvas height of 720 give 1.5.
  EXPECT_FLOAT_EQ(u.canvas->scaleFactor(), 1.5f);
  EXPECT_NEAR(u.canvas->size().x, 1280, 1e-3);
  // A 4:3 level shows a narrower canvas of the same height.
  RenderSettings::targetAspect = 4.0f / 3;
  u.ui.UpdateLayout();
  EXPECT_NEAR(u.canvas->size().x, 960, 1e-3);
  EXPECT_NEAR(u.canvas->size().y, 720, 1e-3);
  // A 4:3 area 1080 high is 1440 wide, leaving (1920 - 1440) / 2 = 240 pixels on each side. Screen
  // y counts down from the top and canvas y up from the bottom, so 1080 becomes 0.
  Vec2 c = u.canvas->ScreenToCanvas({240, 1080});  // left edge of the game area, bottom
  EXPECT_NEAR(c.x, 0, 1e-3);
  EXPECT_NEAR(c.y, 0, 1e-3);
  RenderSettings::targetAspect = 16.0f / 9;
}

TEST(HitTest, TopmostInteractableButtonUnderThePointRespectingLetterBoxing) {
  UiScene u;
  std::string err;
  auto r = Renderer::CreateOffscreen(1600, 720, err);  // bars of 160 px left and right
  ASSERT_TRUE(r) << err;
  u.ui.SetRenderer(r.get());
  Button& low = u.MakeButton("Low", {200, 200});
  // Low covers x 150 to 250 and High x 170 to 270, so x = 160 tests Low alone and x = 215 tests
  // the overlap.
  Button& high = u.MakeButton("High", {220, 200});  // later in the scene: drawn on top
  Button& locked = u.MakeButton("Locked", {600, 200});
  locked.interactable = false;
  Button& nested = u.MakeButton("Nested", {1000, 400});
  auto& label = u.Element("Label", &nested.entity(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label.entity().AddComponent<Image>();  // a picture inside a button presses the button

  // Turns canvas coordinates into screen ones by adding the left bar and flipping y. No factor is
  // needed because a height of 720 makes the scale 1.
  auto screen = [](float cx, float cy) { return Vec2{160 + cx, 720 - cy}; };
  EXPECT_EQ(u.ui.ButtonAt(screen(160, 200)), &low);
  EXPECT_EQ(u.ui.ButtonAt(screen(215, 200)), &high);
  EXPECT_EQ(u.ui.ButtonAt(screen(600, 200)), nullptr);  // not interactable
  EXPECT_EQ(u.ui.ButtonAt(screen(1000, 400)), &nested);
  // A raw screen point, not passed through the helper: x = 100 is left of the game area, which
  // begins at 160.
  EXPECT_EQ(u.ui.ButtonAt({100, 520}), nullptr);  // in the bar
  EXPECT_EQ(u.ui.ButtonAt(screen(5, 5)), nullptr);

  // A panel on top hides what lies below; a decoration that ignores the pointer does not.
  auto& cover = u.Element("Cover", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
  // The cover has a picture but no button above it in the hierarchy, so the press stops there and
  // the result is null instead of the button below.
  auto& coverImage = cover.entity().AddComponent<Image>();
  EXPECT_EQ(u.ui.ButtonAt(screen(215, 200)), nullptr);
  coverImage.raycastTarget = false;
  EXPECT_EQ(u.ui.ButtonAt(screen(215, 200)), &high);
  // Hidden elements take no presses; a canvas drawn later is on top of earlier ones.
  high.entity().SetActive(false);
  // x = 215 also lies within Low, so the press falls through to it once High is inactive.
  EXPECT_EQ(u.ui.ButtonAt(screen(215, 200)), &low);
  Entity& overlay = u.scene.CreateEntity("Overlay Canvas");
  auto& oc = overlay.AddComponent<Canvas>();
  oc.sortingOrder = -1;  // drawn first: below the main canvas
  Entity& ob = u.scene.CreateEntity("Under", &overlay.transform());
  auto& obr = ob.AddComponent<RectTransform>();
  obr.anchorMin = obr.anchorMax = {0, 0};
  obr.anchoredPosition = {200, 200};
  // This button has no Image, so its being found at the end shows that a Button can be hit without
  // one.
  ob.AddComponent<Button>();
  EXPECT_EQ(u.ui.ButtonAt(screen(200, 200)), &low);
  // Only the order changes between the two checks, so it alone decides which canvas gets the press
  // at a point both cover.
  oc.sortingOrder = 5;
  EXPECT_EQ(u.ui.ButtonAt(screen(200, 200)), ob.GetComponent<Button>());
}

TEST(RectTransformTest, ScaleResizesAboutThePivotAndCarriesTheChildren) {
  UiScene u;
  u.ui.UpdateLayout();
  auto& panel = u.Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  auto& child = u.Element("Child", &panel.entity(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
  panel.transform().SetLocalScale({0.5f, 2, 1});  // about the bottom-left pivot
  ExpectRect(panel.WorldRect(), 100, 100, 200, 400);
  // The child's pivot lies on the panel's scaled corner (300, 500). Its size becomes 100 * 0.5 by
  // 50 * 2, so it starts at (250, 400).
  ExpectRect(child.WorldRect(), 250, 400, 50, 100);  // the top-right corner, scaled with it
  // Scales multiply down the hierarchy: 0.5 * 2 and 2 * 0.5 give back the unscaled 100 by 50.
  child.transform().SetLocalScale({2, 0.5f, 1});     // about its own top-right pivot
  ExpectRect(child.WorldRect(), 200, 450, 100, 50);
  EXPECT_TRUE(RectTransform::IsShown(child.entity()));
  child.transform().SetLocalScale({-1, 1, 1});  // mirrored: the same area
  // The flip about the pivot at x = 300 moves the rectangle to the pivot's right, and its width
  // stays positive.
  ExpectRect(child.WorldRect(), 300, 400, 50, 100);
  panel.transform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(RectTransform::IsShown(panel.entity()));
  EXPECT_FALSE(RectTransform::IsShown(child.entity())) << "a hidden parent hides its children";
  EXPECT_TRUE(child.WorldRect().empty());
}

TEST(HitTest, AButtonScaledToZeroTakesNoPressTouchKeyOrScriptedClick) {
  UiScene u;
  int clicks = 0;
  Button& first = u.MakeButton("First", {200, 200});
  Button& crouch = u.MakeButton("Crouch", {400, 200});
  crouch.onClick.push_back([&] { ++clicks; });
  crouch.entity().AddComponent<VirtualButton>().inputName = "Crouch";
  // There is no bar to add here: without a renderer the canvas is 1280 by 720 at scale 1, so x
  // carries over unchanged.
  auto screen = [](float cx, float cy) { return Vec2{cx, 720 - cy}; };
  // Selected while still visible, so that the checks below meet a selection that was hidden
  // afterwards.
  EventSystem::SetSelected(&crouch.entity());
  crouch.transform().SetLocalScale({0, 0, 0});

  EXPECT_EQ(u.ui.ButtonAt(screen(400, 200)), nullptr) << "mouse and touch presses";
  EXPECT_EQ(u.ui.VirtualButtonAt(screen(400, 200)), nullptr) << "on-screen control";
  EXPECT_FALSE(u.ui.Submit()) << "a selection that was hidden is not confirmed";
  u.ui.Navigate({1, 0});
  EXPECT_EQ(EventSystem::currentSelected(), &first.entity()) << "navigation starts afresh";
  u.ui.Navigate({1, 0});
  EXPECT_EQ(EventSystem::currentSelected(), &first.entity()) << "and never reaches the hidden button";
  EXPECT_FALSE(UiSystem::Click(crouch.entity()));
  // A click takes both a press and a release, so both are sent before the counter is checked.
  u.ui.PointerDown(screen(400, 200));
  u.ui.PointerUp(screen(400, 200));
  EXPECT_EQ(clicks, 0);

  // Shown again with the scale (1, 1, 1), it works as before.
  crouch.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(u.ui.ButtonAt(screen(400, 200)), &crouch);
  EXPECT_NE(u.ui.VirtualButtonAt(screen(400, 200)), nullptr);
  EventSystem::SetSelected(&first.entity());
  // Crouch lies to the right of First, at x = 400 against 200, so a step to the right reaches it
  // once it is visible.
  u.ui.Navigate({1, 0});
  EXPECT_EQ(EventSystem::currentSelected(), &crouch.entity());
  EXPECT_TRUE(u.ui.Submit());
  EXPECT_EQ(clicks, 1);
  // The selection is static and would outlive this scene, leaving it on an entity that no longer
  // exists.
  EventSystem::SetSelected(nullptr);
}

}  // namespace
