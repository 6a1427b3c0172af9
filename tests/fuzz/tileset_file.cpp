// Fuzz target: arbitrary bytes read as a separate tileset file (.tsx) that a
// small map names, through the full map check and, when it passes, built into
// a scene with a tile layer that uses the tileset's tiles.
#include <cstddef>
#include <cstdint>

#include "FuzzData.h"
#include "engine/core/Scene.h"
#include "engine/data/MapLoader.h"

namespace {

const char* const kMap =
    "<?xml version=\"1.0\"?>\n"
    "<map version=\"1.8\" orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n"
    "<tileset firstgid=\"1\" source=\"../tilesets/fuzz.tsx\"/>\n"
    "<layer id=\"1\" name=\"Ground\" width=\"3\" height=\"2\"><properties>"
    "<property name=\"collision\" type=\"bool\" value=\"true\"/></properties>"
    "<data encoding=\"csv\">1,2,3,4,0,2147483649</data></layer>\n"
    "</map>\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdata::Init();
  engine::TemplateLibrary* lib = &fuzzdata::BaseLibrary();
  const std::string tileset(reinterpret_cast<const char*>(data), size);
  engine::DataFiles files = fuzzdata::MemoryFiles();
  engine::DataFiles base = files;
  files.read = [&](const std::string& path, std::string& out) {
    if (path != "fuzz/tilesets/fuzz.tsx") return base.read(path, out);
    out = tileset;
    return true;
  };
  files.exists = [&](const std::string& path) { return path == "fuzz/tilesets/fuzz.tsx" || base.exists(path); };
  engine::MapLoader loader(*lib, files);
  std::vector<std::string> problems;
  auto map = loader.LoadText(kMap, "fuzz/scenes/fuzz.tmx", problems);
  if (map) {
    engine::Scene scene;
    map->Build(scene);
  }
  return 0;
}
