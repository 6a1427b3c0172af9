// Fuzz target: arbitrary bytes read as the sorting layer list
// (data/sorting_layers.json), then layers looked up by name as the renderers do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (engine::Log::SetConsoleEnabled(false), true);
  (void)quiet;
  static const std::string path = [] {
    static char dir[] = "/tmp/underfoot-fuzz-layers-XXXXXX";
    std::string d = mkdtemp(dir);
    std::atexit([] { std::filesystem::remove_all(dir); });
    return d + "/sorting_layers.json";
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  if (engine::SortingLayers::Load(path)) {
    for (const std::string& name : engine::SortingLayers::Names()) engine::SortingLayers::Index(name);
    engine::SortingLayers::Index("Default");
    engine::SortingLayers::Index("no such layer");
  }
  engine::SortingLayers::Reset();
  return 0;
}
