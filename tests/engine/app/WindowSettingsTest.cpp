// The window's full screen, size and place survive a restart of the app, and
// a place on no display falls back to the centre of the main display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/WindowSettings.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Each row gives PlaceOn a remembered place, a size and the displays present, and expects a
// rectangle plus whether the place had to be given up. Falling back centres on the first display:
// 800 x 600 on 1920 x 1080 lands at (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
TEST(WindowSettingsTest, ARememberedPlaceIsKeptOnlyWhereADisplayShowsIt) {
  const std::vector<SDL_Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    std::optional<SDL_Point> place;
    int w, h;
    std::vector<SDL_Rect> displays;
    SDL_Rect expected;
    bool moved;
  };
  // The sliver row leaves 20 x 20 pixels on screen and is moved, while the row with 64 x 64
  // showing stays put. Having no place at all is centred too, but does not count as moved. An
  // oversized window is cut to the display, and centring adds the display's own origin: -1280 +
  // (1280 - 400) / 2 = -840.
  const Case cases[] = {
      {"on the main display", SDL_Point{100, 50}, 800, 600, two, {100, 50, 800, 600}, false},
      {"on the second display", SDL_Point{2000, 100}, 800, 600, two, {2000, 100, 800, 600}, false},
      {"the second display is gone", SDL_Point{2000, 100}, 800, 600, {two[0]}, {560, 240, 800, 600}, true},
      {"far off to the left", SDL_Point{-5000, 0}, 800, 600, two, {560, 240, 800, 600}, true},
      {"only a sliver shows", SDL_Point{1900, 1060}, 800, 600, {two[0]}, {560, 240, 800, 600}, true},
      {"enough shows", SDL_Point{1920 - 64, 1080 - 64}, 800, 600, {two[0]}, {1856, 1016, 800, 600}, false},
      {"no place yet: centred", std::nullopt, 800, 600, two, {560, 240, 800, 600}, false},
      {"too big for the main display", SDL_Point{-9000, 0}, 4000, 3000, two, {0, 0, 1920, 1080}, true},
      {"main display off the origin", SDL_Point{9000, 9000}, 400, 300, {{-1280, 200, 1280, 720}}, {-840, 410, 400, 300},
       true},
      // Far edges past the int range: no overflow, simply on no display.
      {"at the largest int", SDL_Point{2147483647, 2147483647}, 16384, 16384, two, {0, 0, 1920, 1080}, true},
      {"at the smallest int", SDL_Point{-2147483647 - 1, 0}, 800, 600, two, {560, 240, 800, 600}, true},
  };
  for (const Case& c : cases) {
    WindowSettings s;
    s.place = c.place;
    s.width = c.w;
    s.height = c.h;
    // Starts as the opposite of the expected value, so the check below fails if PlaceOn leaves the
    // flag unwritten, even where false is expected.
    bool moved = !c.moved;
    SDL_Rect r = s.PlaceOn(c.displays, &moved);
    EXPECT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_EQ(r.y, c.expected.y) << c.what;
    EXPECT_EQ(r.w, c.expected.w) << c.what;
    EXPECT_EQ(r.h, c.expected.h) << c.what;
    EXPECT_EQ(moved, c.moved) << c.what;
  }
}

// Expected sizes are whole multiples of 16 x 9, at most 1280 x 720, that fit once the frame is
// taken off. With a title bar on 1280 x 720, the height left is 720 - 24 - 1 = 695, which holds 77
// nines, giving 77 * 16 = 1232 by 693. On the narrow screen the width decides: 1022 holds 63
// sixteens, giving 1008 by 567.
TEST(WindowSettingsTest, AFirstWindowAndItsFrameFitTheScreensFreeAreaAtSixteenByNine) {
  struct Case {
    const char* what;
    SDL_Rect usable;
    int top, left, bottom, right;
    SDL_Point expected;
  } cases[] = {
      {"room to spare", {0, 0, 1920, 1050}, 24, 1, 1, 1, {1280, 720}},
      {"a 1280 x 720 screen with a title bar", {0, 0, 1280, 720}, 24, 1, 1, 1, {1232, 693}},
      {"a panel takes the top", {0, 30, 1280, 690}, 0, 0, 0, 0, {1216, 684}},
      {"no frame, exactly the size", {0, 0, 1280, 720}, 0, 0, 0, 0, {1280, 720}},
      {"a narrow screen", {0, 0, 1024, 768}, 24, 1, 1, 1, {1008, 567}},
      {"no usable area known", {0, 0, 0, 0}, 0, 0, 0, 0, {1280, 720}},
  };
  for (const Case& c : cases) {
    const SDL_Point p = WindowSettings::FirstSize(c.usable, c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
    // The row without a known area has width 0, so the bound there becomes the 1280 expected of
    // it.
    EXPECT_LE(p.x + c.left + c.right, std::max(c.usable.w, 1280)) << c.what;
  }
}

// Gives each test its own preference file and a running SDL video subsystem. Start stands in for
// launching the app and may be called repeatedly on the same file, so what one launch saved is
// what the next one loads.
class WindowSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and fixture address together keep test processes running side by side out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("underfoot-window-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // Prefs holds a plain pointer to the store, so it is detached before the store is destroyed;
    // the store in turn goes before its directory is deleted.
    Prefs::SetStore(nullptr);
    store_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  /// A start of the app: the store opened afresh from its file.
  void Start() {
    Prefs::SetStore(nullptr);
    store_ = PreferenceStore::Open((dir_ / "prefs.sqlite3").string());
    Prefs::SetStore(store_.get());
  }
  /// Opens the window the way the app does.
  std::unique_ptr<Renderer> OpenWindow(const WindowSettings& s) {
    Renderer::WindowOptions wo;
    SDL_Rect r = s.PlaceOn(WindowSettings::Displays());
    wo.fullscreen = s.fullscreen;
    wo.width = r.w;
    wo.height = r.h;
    // Without a remembered place, the position PlaceOn worked out is not passed on and the options
    // keep their own default x and y.
    if (s.place) {
      wo.x = r.x;
      wo.y = r.y;
    }
    wo.vsync = false;
    std::string error;
    auto renderer = Renderer::CreateWindowed(wo, error);
    // A fatal assertion cannot be used in a function that returns a value, so callers check the
    // returned pointer themselves before using it.
    EXPECT_TRUE(renderer) << error;
    return renderer;
  }

  std::filesystem::path dir_;
  std::unique_ptr<PreferenceStore> store_;
};

// Three launches share one file: the first saves a size and place, the second checks them and
// saves full screen, the third must open full screen. The inner blocks destroy each window before
// the next launch.
TEST_F(WindowSettingsStoreTest, SizePlaceAndFullScreenRoundTripThroughARestart) {
  Start();
  WindowSettings first = WindowSettings::Load();
  EXPECT_EQ(first, WindowSettings{}) << "an empty store gives the defaults";
  {
    auto renderer = OpenWindow(first);
    ASSERT_TRUE(renderer);
    SDL_SetWindowSize(renderer->window(), 800, 600);
    SDL_SetWindowPosition(renderer->window(), 30, 20);
    WindowSettings now = WindowSettings::FromWindow(renderer->window(), first);
    EXPECT_EQ(now.width, 800);
    ASSERT_TRUE(now.place);
    now.Save();
  }

  Start();
  WindowSettings second = WindowSettings::Load();
  EXPECT_FALSE(second.fullscreen);
  EXPECT_EQ(second.width, 800);
  EXPECT_EQ(second.height, 600);
  ASSERT_TRUE(second.place);
  EXPECT_EQ(second.place->x, 30);
  EXPECT_EQ(second.place->y, 20);
  {
    auto renderer = OpenWindow(second);
    ASSERT_TRUE(renderer);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(renderer->window(), &w, &h);
    SDL_GetWindowPosition(renderer->window(), &x, &y);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    // Full screen: remembered, while the window's own size and place stay.
    renderer->ToggleFullscreen();
    // The settings from before the switch are passed in; they hold the 800 x 600 at 30, 20 that
    // must survive full screen.
    WindowSettings now = WindowSettings::FromWindow(renderer->window(), second);
    EXPECT_TRUE(now.fullscreen);
    EXPECT_EQ(now.width, 800);
    EXPECT_EQ(now.place->x, 30);
    now.Save();
  }

  Start();
  WindowSettings third = WindowSettings::Load();
  EXPECT_TRUE(third.fullscreen);
  EXPECT_EQ(third.width, 800);
  EXPECT_EQ(third.height, 600);
  auto renderer = OpenWindow(third);
  ASSERT_TRUE(renderer);
  EXPECT_TRUE(renderer->fullscreen());
}

// Values are judged in pairs: a width of 0 also discards the valid height of 600, and an
// unreadable x discards the valid y of 10.
TEST_F(WindowSettingsStoreTest, UnusableStoredValuesGiveTheDefaults) {
  Start();
  Prefs::SetInt(WindowSettings::WIDTH_KEY, 0);
  Prefs::SetInt(WindowSettings::HEIGHT_KEY, 600);
  Prefs::SetString(WindowSettings::X_KEY, "left");  // edited outside the game
  Prefs::SetInt(WindowSettings::Y_KEY, 10);
  WindowSettings s = WindowSettings::Load();
  EXPECT_EQ(s.width, WindowSettings::DEFAULT_WIDTH);
  EXPECT_EQ(s.height, WindowSettings::DEFAULT_HEIGHT);
  EXPECT_FALSE(s.place);

  // A place no desktop has (edited, or written by a broken build) is refused.
  for (int absurd : {2147483647, -2147483647 - 1, WindowSettings::MAX_COORDINATE + 1}) {
    // A valid x replaces the text stored above, so only the absurd y can be the reason for
    // refusal.
    Prefs::SetInt(WindowSettings::X_KEY, 10);
    Prefs::SetInt(WindowSettings::Y_KEY, absurd);
    EXPECT_FALSE(WindowSettings::Load().place) << absurd;
  }
  // The limit itself is still accepted; the loop above showed that one past it is not.
  Prefs::SetInt(WindowSettings::Y_KEY, -WindowSettings::MAX_COORDINATE);
  EXPECT_TRUE(WindowSettings::Load().place);
  for (const char* key : {WindowSettings::FULLSCREEN_KEY, WindowSettings::WIDTH_KEY, WindowSettings::HEIGHT_KEY,
                          WindowSettings::X_KEY, WindowSettings::Y_KEY})
    EXPECT_EQ(std::string(key).rfind(WindowSettings::KEY_PREFIX, 0), 0u) << key;
}

}  // namespace
}  // namespace engine
