// Fuzz target: arbitrary bytes read as a map through the full check and, when
// they pass, built into a scene.
#include <cstddef>
#include <cstdint>

#include "FuzzData.h"
#include "engine/core/Scene.h"
#include "engine/data/MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdata::Init();
  engine::TemplateLibrary* lib = &fuzzdata::BaseLibrary();
  engine::MapLoader loader(*lib, fuzzdata::MemoryFiles());
  std::vector<std::string> problems;
  auto map = loader.LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz/scenes/fuzz.tmx", problems);
  if (map) {
    engine::Scene scene;
    map->Build(scene);
  }
  return 0;
}
