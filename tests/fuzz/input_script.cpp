// Fuzz target: arbitrary bytes read as an --input script and checked against
// the built-in input map.
#include <cstddef>
#include <cstdint>

#include "engine/app/ScriptedInput.h"
#include "engine/core/Log.h"
#include "engine/input/InputBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  static const engine::InputBindings bindings = engine::InputBindings::Defaults();
  engine::ScriptedInput script;
  std::string error;
  if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz/input.txt", error)) return 0;
  script.CheckNames(bindings, error);
  for (auto& c : script.commands()) script.CommandsAt(c.frame);
  return 0;
}
