#pragma once
// CheckpointFlag: touched by the player, it advances the scene's saved spawn
// point to the one it stands for (never back to an earlier one) and goes away.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace game {

class CheckpointFlag : public engine::Behaviour {
 public:
  /// The spawn point this flag activates: a child of the level's "Spawn Points".
  engine::EntityRef spawnPoint;

  CheckpointFlag();

  template <class V>
  void Fields(V& v) {
    engine::Required(v, "spawnPoint", spawnPoint);
  }

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  int spawnPointIndex() const { return spawnPointIdx; }

 private:
  int spawnPointIdx = 0;
};

}  // namespace game
