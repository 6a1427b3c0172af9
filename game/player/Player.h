#pragma once
// Player: judges the player's contacts. From the other entity's tag and the
// direction of the first contact normal it decides whether the player stomps
// an enemy, dies, grabs the flag pole, leaves it at its foot or grows. It owns
// the growth state; every consequence is delegated to PlayerMovement, to the
// enemy's reaction and to the level manager.
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
struct Collision;
}  // namespace engine

namespace game {

class PlayerMovement;
class WorldManager;

class Player : public engine::Behaviour {
 public:
  Player() = default;

  // ---- Designer fields ----
  /// Set by the first growth mushroom; a grown player breaks bricks on contact.
  bool isGrowing = false;
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef powerupClip;

  template <class V>
  void Fields(V& v) {
    v("isGrowing", isGrowing);
    v("audioSource", audioSource);
    v("powerupClip", powerupClip);
  }

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;

  /// Takes the growth mushroom: the grown sprite and collider, and its sound.
  void GrowUp();
  /// The contact judgement, on contact begin and every step while it persists.
  void ContactCheck(const engine::Collision& collision);

 private:
  void FindParts();
  void Die();

  engine::Ref<WorldManager> t_WorldManager;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<PlayerMovement> m_PlayerMovement;
};

}  // namespace game
