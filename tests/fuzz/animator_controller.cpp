// Fuzz target: arbitrary bytes read as an animation controller
// (data/animations/*.json), then its states and parameters looked up.
#include <cstddef>
#include <cstdint>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  std::string error;
  auto controller = engine::AnimatorController::Parse(std::string(reinterpret_cast<const char*>(data), size),
                                                      "fuzz/animations/fuzz.json", error);
  if (!controller) return 0;
  for (auto& s : controller->states) controller->FindState(s.name);
  for (auto& p : controller->parameters) controller->FindParameter(p.name);
  return 0;
}
