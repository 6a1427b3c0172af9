#pragma once
// Coin: either a collectible coin resting in the level, taken by touch, or a
// block coin that pops out of a question block when it becomes active and
// vanishes when its sound ends. The game keeps no coin count.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class BoxCollider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Coin : public engine::Behaviour {
 public:
  /// Rests in the level and is taken by touch; otherwise a block coin that pops.
  bool collectible = false;
  /// Launch velocity of a block coin.
  engine::Vec2 initialSpeed{0, 8};
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef coinClip;

  template <class V>
  void Fields(V& v) {
    v("collectible", collectible);
    v("initialSpeed", initialSpeed);
    v("audioSource", audioSource);
    v("coinClip", coinClip);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool callOnlyOne = false;  ///< the block coin has popped
  bool isTaken = false;      ///< both of the player's colliders report one touch
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<engine::BoxCollider2D> m_BoxCollider;
  engine::Ref<engine::Rigidbody2D> m_Rigidbody2D;
};

}  // namespace game
