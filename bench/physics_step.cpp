// The physics layer's cost on a level-sized world, next to raw Box2D with the
// same bodies: 500 static boxes (merged tile rows and blocks), 60 dynamic
// bodies, 20 sensors, stepped 1,000 times. Prints both figures and the ratio.
//
//   bench_physics_step [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "bench/RatioReporter.h"

namespace {

using namespace engine;

// With kDt this makes 20 simulated seconds per iteration.
constexpr int kSteps = 1000;
constexpr float kDt = 0.02f;

// x and y are the centre, w and h the full size; the raw side halves them because Box2D takes half
// extents.
struct BoxSpec {
  float x, y, w, h;
};
struct DynSpec {
  float x, y;
  bool circle;
};

// The level, as plain numbers shared by both sides.
struct Level {
  std::vector<BoxSpec> solids;   // 500
  std::vector<BoxSpec> sensors;  // 20
  std::vector<DynSpec> bodies;   // 60
};

// Uses no random numbers, so both worlds and every iteration get identical bodies.
Level MakeLevel() {
  Level l;
  // Ground: 200 merged rows of varying width along the level, 2 units high.
  float x = 0;
  for (int i = 0; i < 200; ++i) {
    // Widths cycle from 1 to 7 and x is the left edge, so the first centres are 0.5 and 2. The
    // rows end at x = 794 with their top at y = 1, under all the bodies, the last of which starts
    // at x = 777.
    float w = 1.0f + static_cast<float>(i % 7);
    l.solids.push_back({x + w / 2, 0, w, 2});
    x += w;
  }
  // Blocks and ledges above: 300 in a loose grid.
  for (int i = 0; i < 300; ++i) {
    float w = 1.0f + static_cast<float>(i % 3);
    // The remainder picks one of 100 columns and the quotient one of three rows: i = 250 gives x =
    // 404, y = 13 and a width of 2.
    l.solids.push_back({4.0f + static_cast<float>(i % 100) * 8.0f, 5.0f + static_cast<float>(i / 100) * 4.0f, w, 1});
  }
  // Sensors span y from 1.5 to 3.5, so a body resting on the ground, which reaches 1.9, can still
  // overlap one.
  for (int i = 0; i < 20; ++i) l.sensors.push_back({10.0f + static_cast<float>(i) * 40.0f, 2.5f, 3, 2});
  for (int i = 0; i < 60; ++i)
    l.bodies.push_back({10.0f + static_cast<float>(i) * 13.0f, 3.0f + static_cast<float>(i % 4), i % 2 == 0});
  return l;
}

// What game behaviours do with reports, at the least: look at them.
class ContactCounter : public Behaviour {
 public:
  long long seen = 0;
  void OnCollisionEnter(const Collision& c) override { seen += c.contactCount(); }
  void OnCollisionStay(const Collision& c) override { seen += c.contactCount(); }
  void OnTriggerStay(Collider&) override { ++seen; }
};

// physics and camera point into the scene rt holds, so they are valid only as long as this object.
struct OurWorld {
  Runtime rt;
  PhysicsSystem* physics;
  Entity* camera;
  explicit OurWorld(const Level& l) {
    physics = &AddPhysicsSystem(rt.scene());
    Scene& s = rt.scene();
    Entity& ground = s.CreateEntity("Ground");
    for (auto& b : l.solids) {
      // The parent stays at the origin, and the tiles get no Rigidbody2D of their own.
      Entity& e = s.CreateEntity("Tile", &ground.transform());
      e.transform().SetPosition(Vec3{b.x, b.y, 0});
      e.AddComponent<BoxCollider2D>().size = {b.w, b.h};
    }
    for (auto& b : l.sensors) {
      Entity& e = s.CreateEntity("Sensor");
      e.transform().SetPosition(Vec3{b.x, b.y, 0});
      auto& c = e.AddComponent<BoxCollider2D>();
      c.size = {b.w, b.h};
      c.isTrigger = true;
    }
    for (auto& d : l.bodies) {
      Entity& e = s.CreateEntity("Walker");
      e.transform().SetPosition(Vec3{d.x, d.y, 0});
      auto& rb = e.AddComponent<Rigidbody2D>();
      rb.freezeRotation = true;
      // A radius of 0.45 and a side of 0.9 match the raw side's 0.45 radius and half extents;
      // change both together or the ratio compares different worlds.
      if (d.circle) e.AddComponent<CircleCollider2D>().radius = 0.45f;
      else e.AddComponent<BoxCollider2D>().size = {0.9f, 0.9f};
      e.AddComponent<ContactCounter>();
    }
    // It has no collider, so moving it changes a transform without disturbing the simulation.
    camera = &s.CreateEntity("Camera");
    physics->FixedStep(kDt);  // bodies and fixtures exist before timing starts
  }
};

// Must mirror OurWorld body for body. Sleeping is off so that resting bodies keep costing time in
// every step.
struct RawWorld {
  b2World world{{0.0f, -9.81f}};
  explicit RawWorld(const Level& l) {
    world.SetAllowSleeping(false);
    for (auto& b : l.solids) {
      b2BodyDef def;
      def.position.Set(b.x, b.y);
      b2PolygonShape shape;
      shape.SetAsBox(b.w / 2, b.h / 2);
      // Box2D copies the shape into the fixture, so the local one may go out of scope. A body
      // definition is static by default, hence the zero density.
      world.CreateBody(&def)->CreateFixture(&shape, 0.0f)->SetFriction(0.4f);
    }
    for (auto& b : l.sensors) {
      b2BodyDef def;
      def.position.Set(b.x, b.y);
      b2PolygonShape shape;
      shape.SetAsBox(b.w / 2, b.h / 2);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.isSensor = true;
      world.CreateBody(&def)->CreateFixture(&fd);
    }
    for (auto& d : l.bodies) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(d.x, d.y);
      def.fixedRotation = true;
      b2Body* body = world.CreateBody(&def);
      b2FixtureDef fd;
      b2CircleShape circle;
      b2PolygonShape box;
      circle.m_radius = 0.45f;
      box.SetAsBox(0.45f, 0.45f);
      fd.shape = d.circle ? static_cast<b2Shape*>(&circle) : &box;
      fd.density = 1;
      fd.friction = 0.4f;
      body->CreateFixture(&fd);
    }
    // Matches the untimed first step of OurWorld, so both sides start timing from the same point.
    world.Step(kDt, 8, 3);
  }
};

void BM_RawBox2D(benchmark::State& state) {
  const Level level = MakeLevel();
  for (auto _ : state) {
    // Building and destroying the world stay off the clock, and a fresh world per iteration means
    // the same 1,000 steps are measured each time.
    state.PauseTiming();
    auto w = std::make_unique<RawWorld>(level);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) w->world.Step(kDt, 8, 3);
    benchmark::DoNotOptimize(w->world.GetContactCount());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}

// `moveSomething`: game code moves an entity every step (as the camera does),
// so the layer cannot skip its transform checks.
void RunOurs(benchmark::State& state, bool moveSomething) {
  Log::SetConsoleEnabled(false);
  const Level level = MakeLevel();
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<OurWorld>(level);
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) {
      // Moves 0.1 units a step, so the position differs every time and ends at 99.9.
      if (moveSomething) w->camera->transform().SetPosition(Vec3{static_cast<float>(i) * 0.1f, 0, 0});
      w->physics->FixedStep(kDt);
    }
    benchmark::DoNotOptimize(w->physics->world().GetContactCount());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
void BM_OurLayer(benchmark::State& state) { RunOurs(state, false); }
void BM_OurLayerWithMovingCamera(benchmark::State& state) { RunOurs(state, true); }

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OurLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OurLayerWithMovingCamera)->Unit(benchmark::kMillisecond)->MinTime(1.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // MinTime adds a suffix after a slash to the benchmark's name; the reporter cuts it off, so the
  // bare name finds the entry.
  auto raw = reporter.ms.find("BM_RawBox2D");
  // A filter on the command line can leave the raw run out; without a positive figure there is
  // nothing to divide by, so no ratios are printed.
  if (raw == reporter.ms.end() || raw->second <= 0) return 0;
  std::printf("\n%d steps: raw Box2D %.2f ms\n", kSteps, raw->second);
  for (const char* name : {"BM_OurLayer", "BM_OurLayerWithMovingCamera"}) {
    auto it = reporter.ms.find(name);
    if (it == reporter.ms.end()) continue;
    // For example, 125 ms against a raw 100 ms prints a ratio of 1.250. The target is only printed
    // and does not affect the exit code.
    std::printf("%-28s %.2f ms  ratio %.3f (target < 1.3)\n", name, it->second, it->second / raw->second);
  }
  return 0;
}
