/*
 * Gives the loader tests their own set of components to fill from templates and maps. Mover has
 * fields of many kinds, from numbers to links, and Sensor shares one field name with it. Their
 * Fields templates pass each name with its member to a visitor. RegisterTestComponents has to run
 * before data that names these components is loaded.
 */
#pragma once
// Small components for the data loader tests, so they do not depend on game code.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"

namespace datatest {

/// A sound name that exists only for "jump" and "coin".
class TestSound final : public engine::AssetHandle {
 public:
  const char* Kind() const override { return "sound"; }
  // Decides by the key alone and opens no file: "ding" fails with "no file sounds/ding.wav".
  bool Resolve(std::string& error) override {
    if (key == "jump" || key == "coin") return true;
    error = "no file sounds/" + key + ".wav";
    return false;
  }
};

struct Mover : engine::Behaviour {
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  engine::Vec2 offset2;
  engine::Color tint;
  std::vector<std::string> names;
  engine::EntityRef target;
  engine::Ref<Mover> other;
  std::vector<engine::Ref<Mover>> list;
  engine::Prefab spawn;
  TestSound sound;

  // What the links looked like when Awake ran.
  static inline int awakeCount = 0;
  // Counts list entries still empty in Awake; anything above zero means that Awake ran before the
  // links were set. Being static, it must be reset before a build.
  static inline int awakeWithoutListTarget = 0;
  void Awake() override {
    ++awakeCount;
    for (auto& r : list)
      if (!r) ++awakeWithoutListTarget;
  }

  template <class V> void Fields(V& v) {
    v("speed", speed);
    v("count", count);
    v("flag", flag);
    v("label", label);
    v("offset2", offset2);
    v("tint", tint);
    v("names", names);
    v("target", target);
    v("other", other);
    v("list", list);
    v("spawn", spawn);
    v("sound", sound);
  }
};

struct Sensor : engine::Behaviour {
  // Same name as in Mover, so an entity with both needs "Sensor.speed".
  float speed = 0;
  float range = 1;
  template <class V> void Fields(V& v) {
    v("speed", speed);
    v("range", range);
  }
};

inline void RegisterTestComponents() {
  engine::RegisterPhysicsComponents();
  engine::RegisterRenderComponents();  // tile layers become TilemapRenderers
  engine::ComponentRegistry::Instance().Register<Mover>("Mover");
  engine::ComponentRegistry::Instance().Register<Sensor>("Sensor");
}

inline std::string FixtureData() { return std::string(UNDERFOOT_TEST_DIR) + "/engine/data/fixtures/data"; }

}  // namespace datatest
