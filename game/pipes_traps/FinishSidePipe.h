#pragma once
// FinishSidePipe: a horizontal pipe that ends the section or the world. A
// player reaching the sensor at its mouth walks in automatically; touching the
// pipe then hands over to the level manager (once per scene load).
#include "engine/audio/AudioSource.h"
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class WorldManager;

class FinishSidePipe : public engine::Behaviour {
 public:
  /// The next world's first scene when completedWorld is set, else the next section.
  std::string nextScene;
  bool completedWorld = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef pipeSideClip;

  template <class V>
  void Fields(V& v) {
    v("nextScene", nextScene);
    v("completedWorld", completedWorld);
    v("audioSource", audioSource);
    v("pipeSideClip", pipeSideClip);
  }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool GetReachedPortal() const { return reachedPortal; }

 private:
  engine::Ref<WorldManager> t_WorldManager;
  bool reachedPortal = false;  // the player has reached the mouth
};

}  // namespace game
