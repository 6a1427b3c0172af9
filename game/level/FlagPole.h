#pragma once
// FlagPole: the pole at the end of a section. A player running into it from
// the side releases its flag, which slides down to the "Flag Stop" marker with
// the pole sound; the player's own slide, the hop off at the foot and the walk
// to the castle are the player's scripted motions. The castle reads moveFlag.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class WorldManager;

class FlagPole : public engine::Behaviour {
 public:
  /// True once the player has touched the pole; read by Castle.
  bool moveFlag = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef flagpoleClip;

  template <class V>
  void Fields(V& v) {
    v("moveFlag", moveFlag);
    v("audioSource", audioSource);
    v("flagpoleClip", flagpoleClip);
  }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::EntityRef flag;      // child "Flag"
  engine::EntityRef flagStop;  // child "Flag Stop"
  /// Displacement of the flag per physics step (downwards).
  float flagVelocityY = -0.08f;
  engine::Ref<WorldManager> t_WorldManager;
};

}  // namespace game
