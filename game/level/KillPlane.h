#pragma once
// KillPlane: a sensor laid under the level. The player falling into it dies;
// anything else falling into it is removed.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class WorldManager;

class KillPlane : public engine::Behaviour {
 public:
  KillPlane();

  template <class V>
  void Fields(V&) {}

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<WorldManager> t_WorldManager;
};

}  // namespace game
