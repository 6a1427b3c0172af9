// Fuzz target: arbitrary bytes read as a template through the full check and,
// when they pass, instantiated.
#include <cstddef>
#include <cstdint>

#include "FuzzData.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdata::Init();
  engine::TemplateLibrary lib;
  fuzzdata::AddBaseTemplates(lib);
  lib.AddSource("Fuzz", std::string(reinterpret_cast<const char*>(data), size), "fuzz/templates/Fuzz.json");
  lib.Compile();
  if (lib.IsUsable("Fuzz")) {
    engine::Scene scene;
    std::string error;
    lib.Build(scene, "Fuzz", nullptr, error);
  }
  return 0;
}
