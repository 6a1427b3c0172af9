#pragma once
// Tovik: the character waiting at the end of a castle level. A player entering
// its zone is walked to it; touching it freezes the player, starts the
// castle-complete music and shows three message lines one after another (in
// real time), then the level ends as at a castle. It ends the level once per
// scene load.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace game {

class WorldManager;

class Tovik : public engine::Behaviour {
 public:
  /// The next world's first scene when completedWorld is set, else the next section.
  std::string nextScene;
  bool completedWorld = false;
  /// The three message lines, hidden until the player arrives.
  engine::EntityRef line1Message;
  engine::EntityRef line2Message;
  engine::EntityRef line3Message;

  template <class V>
  void Fields(V& v) {
    v("nextScene", nextScene);
    v("completedWorld", completedWorld);
    v("line1Message", line1Message);
    v("line2Message", line2Message);
    v("line3Message", line3Message);
  }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Co DisplayMessageCo();

  engine::Ref<WorldManager> t_WorldManager;
  bool walkStarted = false;  // the player has been walked here (once)
  bool touched = false;      // the player has arrived (once per scene load)
};

}  // namespace game
