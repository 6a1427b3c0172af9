// One 60 Hz frame of a level full of walking enemies, next to raw Box2D
// stepping the same bodies: a ground 400 tiles wide with a wall tagged
// "Platform" every 16 tiles, and 500 walkers (half ghosts, half shelled
// ghosts, from the shipped templates), all walking. Our side runs frames of
// the behaviours (walkers' ground probes, turns, helmet checks) and physics
// with its reports; a second figure runs the whole frame of the headless game
// (animation, audio and the visibility tracker too, nothing drawn). The raw side steps the same
// bodies as often, setting each walker's velocity every step and turning it
// at walls from a contact listener, with walkers passing through each other
// as the layer table makes them do.
//
//   bench_walkers_frame [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineModule.h"
#include "engine/app/Systems.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/GameData.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/app/GameModule.h"
#include "game/enemies/ObjectMovement.h"
#include "bench/RatioReporter.h"

namespace {

using namespace engine;

constexpr int kWidth = 400;
constexpr int kWallEvery = 16;
constexpr int kWalkers = 500;
constexpr int kFrames = 300;  // 5 s at 60 Hz: 250 physics steps
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr float kSpeed = 3.0f;

float WalkerX(int i) { return 1.5f + static_cast<float>(i) * (kWidth - 3.0f) / kWalkers; }
bool IsWallColumn(int x) { return x > 0 && x % kWallEvery == 0; }

struct OurLevel {
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<GameData> data;

  explicit OurLevel(bool allSystems) {
    Time::Reset();
    rt = std::make_unique<Runtime>();
    if (allSystems)
      InstallSystems(*rt, nullptr);
    else
      AddPhysicsSystem(rt->scene());
    PhysicsSettings::Load(std::string(UNDERFOOT_DATA_DIR) + "/physics.json");
    data = GameData::Setup(*rt, UNDERFOOT_DATA_DIR);
    Scene& s = rt->scene();
    auto solid = [&](const char* name, float x, float y, float w, float h) {
      Entity& e = s.CreateEntity(name);
      e.SetTag("Platform");
      e.SetLayer(LayerMask::NameToLayer("Ground"));
      e.transform().SetPosition({x, y, 0});
      e.AddComponent<Rigidbody2D>().SetBodyType(BodyType::Static);
      e.AddComponent<BoxCollider2D>().size = {w, h};
    };
    solid("Ground", kWidth / 2.0f, -1, kWidth, 2);
    for (int x = 0; x <= kWidth; ++x)
      if (x == 0 || x == kWidth || IsWallColumn(x)) solid("Wall", static_cast<float>(x), 1.5f, 1, 3);
    for (int i = 0; i < kWalkers; ++i) {
      Entity* e = s.InstantiateTemplate(i % 2 ? "ParachuteGhost" : "Ghost", {WalkerX(i), 0, 0});
      if (e) e->GetComponent<game::ObjectMovement>()->canMove = true;
    }
    for (int i = 0; i < 10; ++i) rt->Frame(kFrame);  // started and settled before timing
  }
};

struct RawLevel : b2ContactListener {
  b2World world{{0.0f, -9.81f}};
  std::vector<b2Body*> walkers;
  std::map<b2Body*, float> direction;

  RawLevel() {
    world.SetAllowSleeping(false);
    world.SetContactListener(this);
    auto solid = [&](float x, float y, float w, float h) {
      b2BodyDef def;
      def.position.Set(x, y);
      b2PolygonShape shape;
      shape.SetAsBox(w / 2, h / 2);
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.filter.categoryBits = 1;
      world.CreateBody(&def)->CreateFixture(&fd);
    };
    solid(kWidth / 2.0f, -1, kWidth, 2);
    for (int x = 0; x <= kWidth; ++x)
      if (x == 0 || x == kWidth || IsWallColumn(x)) solid(static_cast<float>(x), 1.5f, 1, 3);
    for (int i = 0; i < kWalkers; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(WalkerX(i), 0);
      def.fixedRotation = true;
      def.gravityScale = 5;
      b2Body* body = world.CreateBody(&def);
      b2PolygonShape box;
      const float h = i % 2 ? 1.3f : 0.85f;
      box.SetAsBox(0.4f, h / 2, {0, h / 2}, 0);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.density = 1;
      fd.friction = 0;
      fd.filter.categoryBits = 2;
      fd.filter.maskBits = 1;  // walkers pass through each other
      body->CreateFixture(&fd);
      walkers.push_back(body);
      direction[body] = -1;
    }
    for (int i = 0; i < 8; ++i) Step();
  }
  void BeginContact(b2Contact* c) override {
    b2WorldManifold m;
    c->GetWorldManifold(&m);
    if (std::abs(m.normal.x) < 0.99f) return;
    for (b2Body* b : {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()})
      if (auto it = direction.find(b); it != direction.end()) it->second = -it->second;
  }
  void Step() {
    for (b2Body* b : walkers) b->SetLinearVelocity({direction[b] * kSpeed, b->GetLinearVelocity().y});
    world.Step(kStep, 8, 3);
  }
};

void RunOurs(benchmark::State& state, bool allSystems) {
  Log::SetConsoleEnabled(false);
  RegisterEngineComponents();
  game::RegisterGameComponents();
  Audio::SetBackend(std::make_unique<NullAudioBackend>());
  InputSystem::Get().Reset();
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<OurLevel>(allSystems);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) level->rt->Frame(kFrame);
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  Audio::SetBackend(nullptr);
}
void BM_OurFrame(benchmark::State& state) { RunOurs(state, false); }
void BM_OurFullFrame(benchmark::State& state) { RunOurs(state, true); }

void BM_RawBox2D(benchmark::State& state) {
  // As many steps as kFrames frames of 1/60 s hold.
  const int steps = static_cast<int>(kFrames * kFrame / kStep + 0.5f);
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<RawLevel>();
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) level->Step();
    benchmark::DoNotOptimize(level->world.GetContactCount());
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_RawBox2D)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_OurFullFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto raw = reporter.ms.find("BM_RawBox2D");
  if (raw == reporter.ms.end() || raw->second <= 0) return 0;
  std::printf("\n%d frames at 60 Hz with %d walkers: raw Box2D %.2f ms\n", kFrames, kWalkers, raw->second);
  for (const char* name : {"BM_OurFrame", "BM_OurFullFrame"}) {
    auto it = reporter.ms.find(name);
    if (it == reporter.ms.end()) continue;
    std::printf("%-16s %.2f ms: one frame %.3f ms (target <= 1 ms), ratio %.3f (target <= 1.3)\n", name,
                it->second, it->second / kFrames, it->second / raw->second);
  }
  return 0;
}
