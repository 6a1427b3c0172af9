#pragma once
// FinishPipe: a vertical pipe that ends the section, or the whole world
// (completedWorld), once the player has sunk into it.
#include <string>

#include "engine/core/Ref.h"
#include "game/pipes_traps/VerticalPipe.h"

namespace game {

class WorldManager;

class FinishPipe : public VerticalPipe {
 public:
  /// The next world's first scene when completedWorld is set, else the next section.
  std::string nextScene;
  bool completedWorld = false;

  template <class V>
  void Fields(V& v) {
    v("nextScene", nextScene);
    v("completedWorld", completedWorld);
    VerticalPipe::Fields(v);
  }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<WorldManager> t_WorldManager;
};

}  // namespace game
