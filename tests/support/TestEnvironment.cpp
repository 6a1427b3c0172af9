// Every test program runs on SDL's dummy video and audio drivers unless the
// caller chose others, so the suites behave the same under ctest, when run
// directly, and in the game binaries the end-to-end tests start. Compiled into
// each test program (not the support library) so the linker keeps it.
#include <cstdlib>

namespace {
const bool kDriversChosen = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
