#pragma once
// CheckpointFlag: touched by the player, it advances the scene's saved spawn
// point to the one it stands for (never back to an earlier one) and goes away.
// A player who jumps over it takes it too: passing the flag's x above the flag
// and no higher than a jump reaches counts as a touch.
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
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  /// How far above the flag's top (player's centre, tiles) a pass over it still
  /// takes it: a held jump rises about 4 tiles.
  static constexpr float REACH_ABOVE = 5.0f;

  int spawnPointIndex() const { return spawnPointIdx; }

 private:
  void Take();

  int spawnPointIdx = 0;
  engine::EntityRef player;
  /// The side of the flag's x the player was on at the last physics step (0: not yet known).
  int playerSide = 0;
};

}  // namespace game
