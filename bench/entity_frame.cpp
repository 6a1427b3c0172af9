// What one more entity costs a headless 60 Hz frame (every system installed,
// nothing drawn: physics, animation, audio, the visibility tracker and the
// user interface), for the two kinds a level is made of: a sprite-only
// decoration and a dynamic body with a sprite (an enemy's or an item's
// shape). 2,000 entities spread along a 500-unit level so a camera sees a
// few dozen of them, as in a level; the figure is the frame time divided by
// the entity count (an empty scene's frame is below 1 µs).
//
//   bench_entity_frame
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "engine/app/EngineModule.h"
#include "engine/app/Systems.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

constexpr int kEntities = 2000;
constexpr float kLength = 500;
constexpr float kFrame = 1.0f / 60.0f;

enum class Kind { Empty, Sprite, Body };

std::unique_ptr<Runtime> MakeScene(Kind kind) {
  Time::Reset();
  auto rt = std::make_unique<Runtime>();
  InstallSystems(*rt, nullptr);
  Scene& s = rt->scene();
  Entity& cam = s.CreateEntity("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().orthographicSize = 7.5f;
  cam.transform().SetPosition({20, 7.5f, -10});
  if (kind == Kind::Body) {
    Entity& ground = s.CreateEntity("Ground");
    ground.SetLayer(LayerMask::NameToLayer("Ground"));
    ground.transform().SetPosition({kLength / 2, -1, 0});
    ground.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Static);
    ground.AddComponent<BoxCollider2D>().size = {kLength + 10, 2};
  }
  const int n = kind == Kind::Empty ? 0 : kEntities;
  for (int i = 0; i < n; ++i) {
    Entity& e = s.CreateEntity(kind == Kind::Sprite ? "Decoration" : "Walker");
    e.transform().SetPosition({kLength * i / kEntities, 0.5f + (i % 4), 0});
    auto& sprite = e.AddComponent<SpriteRenderer>();
    sprite.sprite = "enemies/ghost_walk_1";
    if (kind == Kind::Body) {
      // On a layer that does not meet itself: they stand on the ground side by side.
      e.SetLayer(LayerMask::NameToLayer("Enemy"));
      e.AddComponent<Rigidbody2D>();
      e.AddComponent<BoxCollider2D>().size = {0.8f, 0.8f};
    }
  }
  for (int i = 0; i < 30; ++i) rt->Frame(kFrame);  // settled before timing
  return rt;
}

void Run(benchmark::State& state, Kind kind) {
  Log::SetConsoleEnabled(false);
  Assets::SetDataDir(UNDERFOOT_DATA_DIR);
  RegisterEngineComponents();
  PhysicsSettings::Load(std::string(UNDERFOOT_DATA_DIR) + "/physics.json");
  Audio::SetBackend(std::make_unique<NullAudioBackend>());
  InputSystem::Get().Reset();
  auto rt = MakeScene(kind);
  for (auto _ : state) rt->Frame(kFrame);
  rt.reset();
  Audio::SetBackend(nullptr);
}

// Box2D alone with the same bodies, stepped as often as 60 Hz frames step
// (0.02 s steps: five in six frames): the share of the body figure that is
// Box2D's own work.
void BM_RawBox2DBodiesFrame(benchmark::State& state) {
  b2World world({0.0f, -9.81f});
  world.SetAllowSleeping(false);
  b2BodyDef groundDef;
  groundDef.position.Set(kLength / 2, -1);
  b2PolygonShape groundShape;
  groundShape.SetAsBox((kLength + 10) / 2, 1);
  world.CreateBody(&groundDef)->CreateFixture(&groundShape, 0);
  for (int i = 0; i < kEntities; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(kLength * i / kEntities, 0.5f + (i % 4));
    b2PolygonShape box;
    box.SetAsBox(0.4f, 0.4f);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.filter.categoryBits = 2;
    fd.filter.maskBits = 1;  // as the layer table: they do not meet each other
    world.CreateBody(&def)->CreateFixture(&fd);
  }
  for (int i = 0; i < 25; ++i) world.Step(0.02f, 8, 3);
  int frame = 0;
  for (auto _ : state)
    if (++frame % 6) world.Step(0.02f, 8, 3);
}

void BM_EmptySceneFrame(benchmark::State& state) { Run(state, Kind::Empty); }
void BM_SpriteEntityFrame(benchmark::State& state) { Run(state, Kind::Sprite); }
void BM_DynamicBodyWithSpriteFrame(benchmark::State& state) { Run(state, Kind::Body); }

BENCHMARK(BM_EmptySceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteEntityFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynamicBodyWithSpriteFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBox2DBodiesFrame)->Unit(benchmark::kMicrosecond);

// Prints the frame time per entity after the usual table.
class PerEntityReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> us;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (auto& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        us[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] = r.GetAdjustedRealTime();
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerEntityReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double empty = reporter.us.count("BM_EmptySceneFrame") ? reporter.us["BM_EmptySceneFrame"] : 0.0;
  for (const char* name : {"BM_SpriteEntityFrame", "BM_DynamicBodyWithSpriteFrame", "BM_RawBox2DBodiesFrame"})
    if (auto it = reporter.us.find(name); it != reporter.us.end())
      std::printf("%s: %.3f us per entity a frame\n", name, (it->second - empty) / kEntities);
  auto ours = reporter.us.find("BM_DynamicBodyWithSpriteFrame"), raw = reporter.us.find("BM_RawBox2DBodiesFrame");
  if (ours != reporter.us.end() && raw != reporter.us.end())
    std::printf("dynamic body with a sprite, beyond Box2D's own work: %.3f us per entity a frame\n",
                (ours->second - raw->second - empty) / kEntities);
  return 0;
}
