// Loading a level: a 200x15-tile map (a collision layer and a decoration
// layer) with 300 objects made from templates, read, checked and built into
// the running scene, as a scene load does. Target: under 20 ms.
// BM_LoadLevel loads a scene other than the one loaded before (the same map
// under two names), so every load reads and checks the map; BM_RestartLevel
// loads the same scene again, as a restart after a death does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/GameData.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/TilemapRenderer.h"

namespace {
namespace fs = std::filesystem;

struct Patrol : engine::Behaviour {
  float speed = 1;
  int hits = 1;
  std::string label;
  engine::EntityRef leftStop;
  engine::EntityRef rightStop;
  template <class V> void Fields(V& v) {
    v("speed", speed);
    v("hits", hits);
    v("label", label);
    v("leftStop", leftStop);
    v("rightStop", rightStop);
  }
};

// The temporary stream closes at the end of the statement, so the text is on its way to disk
// before the next step reads the file.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

/// Writes the level, its tileset and templates into a fresh temporary folder.
fs::path MakeLevel() {
  // The folder name is fixed, so whatever an earlier run left there is deleted before the new
  // files are written.
  fs::path dir = fs::temp_directory_path() / "underfoot_bench_scene_load";
  fs::remove_all(dir);
  // An ofstream does not create missing folders, so these must exist before the first Write.
  for (const char* sub : {"scenes", "templates", "tilesets", "images"}) fs::create_directories(dir / sub);
  Write(dir / "images/tiles.png", "not drawn in this benchmark");
  Write(dir / "tilesets/tiles.tsx",
        R"(<tileset name="tiles" tilewidth="16" tileheight="16" tilecount="16" columns="4">)"
        R"(<image source="../images/tiles.png" width="64" height="64"/></tileset>)");
  // The two references name the template's own children, placed 2 units to either side of the
  // walker.
  Write(dir / "templates/Walker.json", R"({"name": "Walker", "tag": "Enemy",
    "components": [{"type": "BoxCollider2D", "fields": {"size": [0.9, 0.9]}},
                   {"type": "Patrol", "fields": {"speed": 2, "leftStop": {"ref": "Left"}, "rightStop": {"ref": "Right"}}}],
    "children": [{"name": "Left", "position": [-2, 0]}, {"name": "Right", "position": [2, 0]}]})");
  Write(dir / "templates/Coin.json", R"({"name": "Coin", "tag": "Coin",
    "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [0.5, 0.5]}}]})");
  // Nests the Coin template as a child, so building a Block also covers a template inside a
  // template.
  Write(dir / "templates/Block.json", R"({"name": "Block",
    "components": [{"type": "BoxCollider2D"}, {"type": "Patrol", "fields": {"hits": 3}}],
    "children": [{"template": "Coin", "name": "Prize", "position": [0, 1]}]})");
  // Two scene names share one map file, which lets LoadLevel switch scenes while the work per load
  // stays the same.
  Write(dir / "scenes/manifest.json", R"({"scenes": {"Bench": "bench.tmx", "Bench Again": "bench.tmx"}})");

  const int w = 200, h = 15;
  std::ostringstream map;
  map << R"(<?xml version="1.0"?><map version="1.8" orientation="orthogonal" width=")" << w << R"(" height=")" << h
      << R"(" tilewidth="16" tileheight="16"><tileset firstgid="1" source="../tilesets/tiles.tsx"/>)";
  auto layer = [&](const char* name, bool collision) {
    map << R"(<layer id="1" name=")" << name << R"(" width=")" << w << R"(" height=")" << h << R"(">)";
    if (collision) map << R"(<properties><property name="collision" type="bool" value="true"/></properties>)";
    map << R"(<data encoding="csv">)";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Ground fills the bottom two rows except columns 5, 42, 79 and so on, and puts three-tile
        // ledges in row 8 at every eleventh column. Decoration fills one cell in five, which is 40
        // per row and 600 in all.
        bool solid = collision ? (y >= h - 2 && x % 37 != 5) || (y == 8 && x % 11 < 3) : (x * 7 + y * 3) % 5 == 0;
        // Tile ids run from 1 to 16, matching firstgid 1 and the tileset's 16 tiles; 0 is an empty
        // cell. Only the very last cell goes without a comma.
        map << (solid ? 1 + (x + y) % 16 : 0) << ((x == w - 1 && y == h - 1) ? "" : ",");
      }
    map << "</data></layer>";
  };
  layer("Ground", true);
  layer("Decoration", false);
  map << R"(<objectgroup id="3" name="Things">)";
  // Gives 100 objects of each template. x reaches 3000 at most, inside the map's 3200 pixels, and
  // y runs from 32 to 112.
  for (int i = 1; i <= 300; ++i) {
    const char* cls = i % 3 == 0 ? "Walker" : (i % 3 == 1 ? "Coin" : "Block");
    map << R"(<object id=")" << i << R"(" type=")" << cls << R"(" x=")" << (i * 10) % (w * 16) << R"(" y=")"
        << 32 + (i % 6) * 16 << R"(" width="16" height="16">)";
    // Walkers override template fields from the map. leftStop points at the object before, so
    // walker 3 refers to object 2, a Block, and the id always exists because the first walker is
    // number 3.
    if (i % 3 == 0)
      map << R"(<properties><property name="speed" type="float" value="3"/><property name="label" value="w)" << i
          << R"("/><property name="leftStop" type="object" value=")" << i - 1 << R"("/></properties>)";
    map << "</object>";
  }
  map << "</objectgroup></map>";
  Write(dir / "scenes/bench.tmx", map.str());
  return dir;
}

void LoadLevel(benchmark::State& state, bool sameScene) {
  engine::Log::SetConsoleEnabled(false);
  engine::RegisterPhysicsComponents();
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Patrol>("Patrol");
  // The registry is shared and this function runs more than once, so an existing registration is
  // kept.
  if (!registry.Find(typeid(engine::TilemapRenderer))) registry.Register<engine::TilemapRenderer>("TilemapRenderer");
  fs::path dir = MakeLevel();
  engine::Runtime runtime;
  auto data = engine::GameData::Setup(runtime, dir.string());
  engine::LogCapture log;
  // This untimed load proves that the level works and leaves "Bench" as the current scene, which
  // the loop below relies on.
  if (!data->problems().empty() || !runtime.scenes().LoadNow("Bench")) {
    std::string why = data->problems().empty() ? std::string() : data->problems().front();
    for (auto& e : log.Entries()) why += "\n" + e.message;
    state.SkipWithError(("the generated level does not load: " + why).c_str());
    return;
  }
  bool again = false;
  for (auto _ : state) {
    // With sameScene false this flips on each pass, starting with "Bench Again", so no pass loads
    // the scene already running. With sameScene true it stays false and "Bench" is loaded each
    // time.
    again = !sameScene && !again;
    benchmark::DoNotOptimize(runtime.scenes().LoadNow(again ? "Bench Again" : "Bench"));
  }
  state.counters["entities"] = static_cast<double>(runtime.scene().entities().size());
  fs::remove_all(dir);
}

void BM_LoadLevel(benchmark::State& state) { LoadLevel(state, false); }
void BM_RestartLevel(benchmark::State& state) { LoadLevel(state, true); }
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestartLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
