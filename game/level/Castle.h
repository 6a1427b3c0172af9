#pragma once
// Castle: the end of a section after the flag pole. When the player reaches it
// after releasing the pole's flag, the world-complete music starts and the
// castle's flag rises to "Flag Stop"; once it is up the progress is recorded
// and either the complete panel is shown (completedWorld) or the next section
// loads after the music's length. It ends the level once per scene load.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

class FlagPole;
class WorldManager;

class Castle : public engine::Behaviour {
 public:
  /// The next world's first scene when completedWorld is set, else the next section.
  std::string nextScene;
  bool completedWorld = false;

  template <class V>
  void Fields(V& v) {
    v("nextScene", nextScene);
    v("completedWorld", completedWorld);
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Ref<WorldManager> t_WorldManager;
  engine::Ref<FlagPole> flagPole;
  bool moveFlag = false;  // the castle's flag is rising
  engine::EntityRef flag;      // child "Flag"
  engine::EntityRef flagStop;  // child "Flag Stop"
  /// Displacement of the flag per physics step (upwards).
  float flagVelocityY = 0.025f;
  bool reached = false;  // the player has reached the castle (once per scene load)
};

}  // namespace game
