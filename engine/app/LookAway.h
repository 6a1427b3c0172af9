#pragma once
// The moments the player looks away from the game: the window loses the
// keyboard focus, the window is minimised, or (on a phone) the app is about to
// go to the background because of a call or the home button. The game pauses
// a running level on any of them; nothing resumes by itself.
#include <SDL.h>

#include <optional>
#include <string_view>

namespace engine {

enum class LookAway { FocusLost, Minimised, Background };

/// Which look-away an SDL event is, if any.
std::optional<LookAway> LookAwayFrom(const SDL_Event& e);

/// The SDL event the platform sends for `kind` (for scripts and tests).
SDL_Event LookAwayEvent(LookAway kind);

/// Script names: "focus-lost", "minimised", "background".
const char* LookAwayName(LookAway kind);
std::optional<LookAway> LookAwayFromName(std::string_view name);

}  // namespace engine
