#pragma once
// WarpPipe: a vertical pipe that leads to another scene. Only the scene to
// load changes: the player appears at that scene's saved spawn point, and a
// death anywhere still restarts in the world's respawn scene.
#include <string>

#include "engine/core/Ref.h"
#include "game/pipes_traps/VerticalPipe.h"

namespace game {

class WorldManager;

class WarpPipe : public VerticalPipe {
 public:
  /// The scene the pipe leads to.
  std::string nextScene;

  template <class V>
  void Fields(V& v) {
    v("nextScene", nextScene);
    VerticalPipe::Fields(v);
  }

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<WorldManager> t_WorldManager;
};

}  // namespace game
