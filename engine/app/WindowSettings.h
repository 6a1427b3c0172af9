#pragma once
// The window as the player left it, kept in the preference store and applied
// at the next start: full screen or not, and the size and place the window
// has when it is not full screen (leaving full screen goes back to them).
//
// The keys start with KEY_PREFIX. Keys of the game's own records are scene
// names with the blanks removed plus a suffix, so `--check-data` refuses a
// scene name that would start with the prefix.
#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WindowSettings {
  static constexpr std::string_view KEY_PREFIX = "app.";
  static constexpr const char* FULLSCREEN_KEY = "app.fullscreen";
  static constexpr const char* WIDTH_KEY = "app.windowWidth";
  static constexpr const char* HEIGHT_KEY = "app.windowHeight";
  static constexpr const char* X_KEY = "app.windowX";
  static constexpr const char* Y_KEY = "app.windowY";
  static constexpr int DEFAULT_WIDTH = 1280, DEFAULT_HEIGHT = 720;
  static constexpr int MIN_SIZE = 160, MAX_SIZE = 16384;
  /// A stored place further out than this either way is refused (no desktop is that wide).
  static constexpr int MAX_COORDINATE = 1 << 20;
  /// How much of the window (each way, or all of it when smaller) must lie on
  /// one display for a remembered place to be kept.
  static constexpr int MIN_VISIBLE = 64;

  bool fullscreen = false;
  int width = DEFAULT_WIDTH, height = DEFAULT_HEIGHT;
  /// Top-left corner of the window's frame (its title bar and borders, none
  /// without a window manager) in desktop coordinates, which is what a new
  /// window's requested place means to a window manager; none: centred.
  std::optional<SDL_Point> place;

  bool operator==(const WindowSettings&) const;

  /// From the current preference store (Prefs); missing or unusable values
  /// (a size that is not a number of pixels from MIN_SIZE to MAX_SIZE, a
  /// place beyond MAX_COORDINATE) give the defaults, an unusable one with a
  /// warning.
  static WindowSettings Load();
  /// Writes the values that differ from what the store holds.
  void Save() const;

  /// The settings of an open window. While it is full screen (or maximised)
  /// its size and place are not the player's choice: those of `previous` stay.
  static WindowSettings FromWindow(SDL_Window* window, const WindowSettings& previous);

  /// Where the window opens, as a rectangle on the desktop: the remembered
  /// place when enough of the window lies on one of `displays`, else centred
  /// on the first (main) display; the size shrinks to fit that display.
  /// `displays` empty: the remembered rectangle or (0, 0). `moved` tells
  /// whether a remembered place was given up.
  SDL_Rect PlaceOn(const std::vector<SDL_Rect>& displays, bool* moved = nullptr) const;

  /// The size a first window (no size stored yet) takes inside: the default
  /// size, shrunk at 16:9 where it and its frame (`top`, `left`, `bottom`,
  /// `right` border pixels) would not fit `usable`, the display's area free
  /// of panels and docks.
  static SDL_Point FirstSize(const SDL_Rect& usable, int top, int left, int bottom, int right);
  /// Shrinks and centres an open window to FirstSize on the display it is on
  /// (its borders known once the window manager framed it); true when it did.
  static bool FitFirstWindow(SDL_Window* window);

  /// False until a size has been stored: the first start fits the window to the screen.
  bool sizeStored = false;

  /// The bounds of every display SDL knows (main display first).
  static std::vector<SDL_Rect> Displays();
};

}  // namespace engine
