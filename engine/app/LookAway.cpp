/*
 * Translates look-aways between SDL events, the enum and script names, and holds no state.
 */
#include "engine/app/LookAway.h"

#include <cstring>

namespace engine {

std::optional<LookAway> LookAwayFrom(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return LookAway::FocusLost;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) return LookAway::Minimised;
      return std::nullopt;
    case SDL_APP_WILLENTERBACKGROUND: return LookAway::Background;
    default: return std::nullopt;
  }
}

SDL_Event LookAwayEvent(LookAway kind) {
  SDL_Event e;
  // Clears the whole union, so fields not set below, such as the window ID and timestamp, are 0.
  std::memset(&e, 0, sizeof e);
  switch (kind) {
    case LookAway::FocusLost:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      break;
    case LookAway::Minimised:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_MINIMIZED;
      break;
    case LookAway::Background: e.type = SDL_APP_WILLENTERBACKGROUND; break;
  }
  return e;
}

const char* LookAwayName(LookAway kind) {
  switch (kind) {
    case LookAway::FocusLost: return "focus-lost";
    case LookAway::Minimised: return "minimised";
    case LookAway::Background: return "background";
  }
  return "";
}

std::optional<LookAway> LookAwayFromName(std::string_view name) {
  // Searches through LookAwayName, so both directions share one spelling. A new kind must join
  // this list too, or its name is not found; an unknown name gives nullopt.
  for (LookAway k : {LookAway::FocusLost, LookAway::Minimised, LookAway::Background})
    if (name == LookAwayName(k)) return k;
  return std::nullopt;
}

}  // namespace engine
