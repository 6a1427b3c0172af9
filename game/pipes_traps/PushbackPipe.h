#pragma once
// PushbackPipe: a side pipe that looks like a finishing one. A player reaching
// the sensor at its mouth walks in automatically, and every contact with the
// pipe after that throws the player back out.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"


namespace game {

class PushbackPipe : public engine::Behaviour {
 public:
  /// Velocity the player is thrown with (negative x is to the left).
  float pushbackVelocityX = -28.0f;
  float pushbackVelocityY = 10.0f;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef pipeSideClip;

  template <class V>
  void Fields(V& v) {
    v("pushbackVelocityX", pushbackVelocityX);
    v("pushbackVelocityY", pushbackVelocityY);
    v("audioSource", audioSource);
    v("pipeSideClip", pipeSideClip);
  }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  bool GetReachedPushback() const { return reachedPushback; }

 private:
  bool reachedPushback = false;  // the player has reached the mouth; never cleared
  int throwStep = -1;            // physics step of the last throw (one throw per touch)
};

}  // namespace game
