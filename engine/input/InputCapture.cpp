/*
 * Waits for a single key or pad button press and holds it until it is collected. Begin arms the
 * wait, Offer is given events and returns true for those it consumes, and Take or TakeCancelled
 * hands over the outcome once. The state is shared by the whole program, so there is one capture
 * at a time.
 */
#include "engine/input/InputCapture.h"

namespace engine {
namespace {

bool waiting_ = false;
bool cancelled_ = false;  // by Escape, not yet collected
std::optional<InputCapture::Pressed> taken_;
// The release of the press taken, also kept from the user interface.
SDL_Keycode releaseKey_ = SDLK_UNKNOWN;
int releaseButton_ = SDL_CONTROLLER_BUTTON_INVALID;

}  // namespace

void InputCapture::Begin() {
  waiting_ = true;
  cancelled_ = false;
  taken_.reset();
}

// Leaves the pending release alone, so the release of a press already taken is still consumed.
void InputCapture::Cancel() {
  waiting_ = false;
  cancelled_ = false;
  taken_.reset();
}

bool InputCapture::waiting() { return waiting_; }

bool InputCapture::Offer(const SDL_Event& e) {
  // Tested before waiting_, which the press itself has already cleared.
  if (e.type == SDL_KEYUP && releaseKey_ != SDLK_UNKNOWN && e.key.keysym.sym == releaseKey_) {
    releaseKey_ = SDLK_UNKNOWN;
    return true;
  }
  if (e.type == SDL_CONTROLLERBUTTONUP && releaseButton_ != SDL_CONTROLLER_BUTTON_INVALID &&
      e.cbutton.button == releaseButton_) {
    releaseButton_ = SDL_CONTROLLER_BUTTON_INVALID;
    return true;
  }
  if (!waiting_) return false;
  if (e.type == SDL_KEYDOWN) {
    // Auto-repeat of a key held since before Begin must not count as the choice.
    if (e.key.repeat) return true;
    if (e.key.keysym.sym == SDLK_ESCAPE) {
      waiting_ = false;
      cancelled_ = true;
      releaseKey_ = SDLK_ESCAPE;
      return true;
    }
    Pressed p;
    p.key = e.key.keysym.sym;
    taken_ = p;
    releaseKey_ = p.key;
    waiting_ = false;
    return true;
  }
  if (e.type == SDL_CONTROLLERBUTTONDOWN) {
    Pressed p;
    p.pad = true;
    p.button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
    taken_ = p;
    releaseButton_ = p.button;
    waiting_ = false;
    return true;
  }
  return e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONUP;
}

bool InputCapture::TakeCancelled() {
  const bool c = cancelled_;
  cancelled_ = false;
  return c;
}

std::optional<InputCapture::Pressed> InputCapture::Take() {
  auto p = taken_;
  taken_.reset();
  return p;
}

}  // namespace engine
