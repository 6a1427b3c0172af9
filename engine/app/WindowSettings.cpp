#include "engine/app/WindowSettings.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

#include "engine/prefs/Prefs.h"

namespace engine {
namespace {

bool UsableSize(int v) { return v >= WindowSettings::MIN_SIZE && v <= WindowSettings::MAX_SIZE; }

bool UsableCoordinate(int v) { return v >= -WindowSettings::MAX_COORDINATE && v <= WindowSettings::MAX_COORDINATE; }

// Pixels of `a` that lie on `b`, each way. Computed in 64 bits: a rectangle's
// far edge (x + w) may not fit an int.
SDL_Point Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  using I = long long;
  const I w = std::min(I{a.x} + a.w, I{b.x} + b.w) - std::max(I{a.x}, I{b.x});
  const I h = std::min(I{a.y} + a.h, I{b.y} + b.h) - std::max(I{a.y}, I{b.y});
  const I maxInt = std::numeric_limits<int>::max();
  return {static_cast<int>(std::clamp(w, I{0}, maxInt)), static_cast<int>(std::clamp(h, I{0}, maxInt))};
}

void SetIntIfChanged(const char* key, int value) {
  // The default passed here differs from the value on purpose: for 1280 it is 1281, so an entry
  // that reads as the default counts as changed and is written again.
  if (!Prefs::HasKey(key) || Prefs::GetInt(key, value + 1) != value) Prefs::SetInt(key, value);
}

}  // namespace

bool WindowSettings::operator==(const WindowSettings& o) const {
  const bool samePlace = place.has_value() == o.place.has_value() &&
                         (!place || (place->x == o.place->x && place->y == o.place->y));
  return fullscreen == o.fullscreen && width == o.width && height == o.height && samePlace;
}

WindowSettings WindowSettings::Load() {
  WindowSettings s;
  s.fullscreen = Prefs::GetInt(FULLSCREEN_KEY, 0) != 0;
  const int w = Prefs::GetInt(WIDTH_KEY, 0), h = Prefs::GetInt(HEIGHT_KEY, 0);
  if (UsableSize(w) && UsableSize(h)) {
    s.width = w;
    s.height = h;
    s.sizeStored = true;
  } else if (Prefs::HasKey(WIDTH_KEY) || Prefs::HasKey(HEIGHT_KEY)) {
    Log::Warningf("the stored window size {} x {} is not {} to {} pixels each way: the window opens at {} x {}", w, h,
                  MIN_SIZE, MAX_SIZE, s.width, s.height);
  }
  if (Prefs::HasKey(X_KEY) && Prefs::HasKey(Y_KEY)) {
    // A value stored with another type reads as the default: both must agree.
    const int x = Prefs::GetInt(X_KEY, 1), y = Prefs::GetInt(Y_KEY, 1);
    if (x != Prefs::GetInt(X_KEY, 2) || y != Prefs::GetInt(Y_KEY, 2)) {
      Log::Warning("the stored window place is not a pair of whole numbers: the window opens centred");
    } else if (!UsableCoordinate(x) || !UsableCoordinate(y)) {
      Log::Warningf("the stored window place ({}, {}) is beyond any desktop (more than {} pixels out): the window "
                    "opens centred", x, y, MAX_COORDINATE);
    } else {
      s.place = SDL_Point{x, y};
    }
  }
  return s;
}

void WindowSettings::Save() const {
  SetIntIfChanged(FULLSCREEN_KEY, fullscreen ? 1 : 0);
  SetIntIfChanged(WIDTH_KEY, width);
  SetIntIfChanged(HEIGHT_KEY, height);
  // Without a place the stored coordinates are left as they are.
  if (place) {
    SetIntIfChanged(X_KEY, place->x);
    SetIntIfChanged(Y_KEY, place->y);
  }
}

WindowSettings WindowSettings::FromWindow(SDL_Window* window, const WindowSettings& previous) {
  WindowSettings s = previous;
  if (!window) return s;
  const Uint32 flags = SDL_GetWindowFlags(window);
  s.fullscreen = (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  if (s.fullscreen || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return s;
  int w = 0, h = 0, x = 0, y = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowPosition(window, &x, &y);
  if (UsableSize(w) && UsableSize(h)) {
    s.width = w;
    s.height = h;
  }
  // SDL gives the place of the window's inside; a window manager places a new
  // window by its frame (title bar and borders), so the frame's corner is kept
  // and the next start opens exactly here instead of a title bar lower.
  int top = 0, left = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) top = left = 0;
  s.place = SDL_Point{x - left, y - top};
  return s;
}

SDL_Rect WindowSettings::PlaceOn(const std::vector<SDL_Rect>& displays, bool* moved) const {
  if (moved) *moved = false;
  SDL_Rect r{place ? place->x : 0, place ? place->y : 0, width, height};
  if (displays.empty()) return r;
  if (place) {
    for (const SDL_Rect& d : displays) {
      const SDL_Point on = Overlap(r, d);
      // The overlap must be enough on a single display; parts on two displays are not added up. On
      // a 1920 wide display at 0, a window at x 1856 shows 64 pixels and stays, but one at 1857
      // shows 63 and is given up.
      if (on.x >= std::min(MIN_VISIBLE, r.w) && on.y >= std::min(MIN_VISIBLE, r.h)) return r;
    }
    if (moved) *moved = true;
  }
  const SDL_Rect& main = displays.front();
  r.w = std::min(r.w, main.w);
  r.h = std::min(r.h, main.h);
  // A 1280 by 720 window on a 1920 by 1080 display at (0, 0) lands at (320, 180).
  r.x = main.x + (main.w - r.w) / 2;
  r.y = main.y + (main.h - r.h) / 2;
  return r;
}

SDL_Point WindowSettings::FirstSize(const SDL_Rect& usable, int top, int left, int bottom, int right) {
  const int roomW = usable.w - std::max(0, left) - std::max(0, right);
  const int roomH = usable.h - std::max(0, top) - std::max(0, bottom);
  SDL_Point size{DEFAULT_WIDTH, DEFAULT_HEIGHT};
  if (roomW <= 0 || roomH <= 0 || (roomW >= size.x && roomH >= size.y)) return size;
  // The largest 16:9 size inside the room, in whole steps of 16 × 9 pixels.
  const int steps = std::max(1, std::min(roomW / 16, roomH / 9));
  size = {steps * 16, steps * 9};
  if (size.x < MIN_SIZE || size.y < MIN_SIZE) size = {std::max(size.x, MIN_SIZE), std::max(size.y, MIN_SIZE)};
  return size;
}

bool WindowSettings::FitFirstWindow(SDL_Window* window) {
  if (!window) return false;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED))
    return false;
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_Rect usable;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return false;
  // A window manager tells the frame's size some moments after the window
  // shows (a property the event pump reads); with none there is no frame.
  // Only a first start waits for it, a fifth of a second at most.
  int top = 0, left = 0, bottom = 0, right = 0;
  for (Uint32 start = SDL_GetTicks();;) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
      top = left = bottom = right = 0;
      break;
    }
    if (top > 0 || left > 0 || SDL_GetTicks() - start >= 200) break;
    SDL_Delay(5);
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const SDL_Point size = FirstSize(usable, top, left, bottom, right);
  if (size.x >= w && size.y >= h) return false;
  SDL_SetWindowSize(window, size.x, size.y);
  // SDL places a window by its inside: the frame's corner lands on the free area.
  const int frameW = size.x + left + right, frameH = size.y + top + bottom;
  SDL_SetWindowPosition(window, usable.x + std::max(0, (usable.w - frameW) / 2) + left,
                        usable.y + std::max(0, (usable.h - frameH) / 2) + top);
  return true;
}

std::vector<SDL_Rect> WindowSettings::Displays() {
  std::vector<SDL_Rect> out;
  const int n = SDL_GetNumVideoDisplays();
  // A failed count is negative, so the loop does not run and the list stays empty, which PlaceOn
  // accepts.
  for (int i = 0; i < n; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0) out.push_back(b);
  }
  return out;
}

}  // namespace engine
