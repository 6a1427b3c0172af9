// Fuzz target: arbitrary bytes read as an input map (data/input.json or the
// user's key map override) over the built-in bindings.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  engine::InputBindings bindings = engine::InputBindings::Defaults();
  std::vector<std::string> errors;
  bindings.Apply(std::string(reinterpret_cast<const char*>(data), size), "fuzz/input.json", errors);
  return 0;
}
