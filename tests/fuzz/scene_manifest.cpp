// Fuzz target: arbitrary bytes read as the scene manifest
// (data/scenes/manifest.json), then every scene it names looked up and
// prepared, as scene loads and --check-data do.
#include <cstddef>
#include <cstdint>

#include "FuzzData.h"
#include "engine/data/SceneManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzdata::Init();
  engine::TemplateLibrary* lib = &fuzzdata::BaseLibrary();
  const std::string manifest(reinterpret_cast<const char*>(data), size);
  // Tile ids start at firstgid 1, so cells 1 and 2 are the first two of the four tiles in
  // tiles.tsx. From fuzz/scenes/a.tmx the relative source leads to fuzz/tilesets/tiles.tsx, which
  // the base files hold.
  static const std::string map =
      "<?xml version=\"1.0\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" width=\"2\" height=\"1\" "
      "tilewidth=\"16\" tileheight=\"16\"><tileset firstgid=\"1\" source=\"../tilesets/tiles.tsx\"/>"
      "<layer id=\"1\" name=\"G\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,2</data></layer></map>\n";
  engine::DataFiles base = fuzzdata::MemoryFiles();
  // The overrides below fall back to base; calling files.read from its own replacement would
  // recurse without end. They capture by reference, so base and manifest must outlive every use of
  // files.
  engine::DataFiles files = base;
  files.read = [&](const std::string& path, std::string& out) {
    if (path == "fuzz/scenes/manifest.json") out = manifest;
    else if (path == "fuzz/scenes/a.tmx" || path == "fuzz/scenes/sub/b.tmx") out = map;
    else return base.read(path, out);
    return true;
  };
  // Lists the same three paths as read, so both callbacks agree on what is there.
  files.exists = [&](const std::string& path) {
    return path == "fuzz/scenes/manifest.json" || path == "fuzz/scenes/a.tmx" || path == "fuzz/scenes/sub/b.tmx" ||
           base.exists(path);
  };
  engine::SceneManifest scenes(*lib, files);
  std::vector<std::string> problems;
  scenes.Load("fuzz", problems);
  // Runs whatever Load reported; with no names the loop is skipped and only the fixed lookup below
  // remains.
  for (const std::string& name : scenes.SceneNames()) {
    scenes.HasScene(name);
    scenes.FileOf(name);
    std::vector<std::string> mapProblems;
    scenes.PrepareMap(name, mapProblems);
  }
  scenes.HasScene("Main Menu");
  return 0;
}
