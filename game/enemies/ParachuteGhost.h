#pragma once
// ParachuteGhost: a walking enemy with a helmet. Stomped, it hides in the
// helmet and lies still; left alone for 2 seconds of game time it grows back
// and walks on. Lying still, a stomp or a side touch by the player (or a touch
// by the robot) kicks it: the helmet rolls fast, knocks out every enemy it
// runs into and kills the player from the side. Stomping a rolling helmet
// stops it. It steers its walker (ObjectMovement) and switches its own tag and
// physics layer with its state:
//   walking  "Enemy"           / "Enemy"
//   still    "Enemy/Shrinking" / "Enemy"           (from the next frame)
//   rolling  "Enemy/Rolling"   / "3rd Part Enemy"  (0.15 s of real time after the kick,
//            so the kicking player is clear of it first)
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class AudioSource;
class Entity;
}  // namespace engine

namespace game {

class ObjectMovement;

class ParachuteGhost : public Enemy {
 public:
  // ---- Designer fields ----
  /// Horizontal speed of a rolling helmet (units per second).
  float rollSpeedX = 10;
  /// Plays kickClip each time the rolling helmet hits an enemy.
  engine::Ref<engine::AudioSource> audioSource;
  engine::AudioClipRef kickClip;

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("rollSpeedX", rollSpeedX);
    v("audioSource", audioSource);
    v("kickClip", kickClip);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

  void StompedByPlayer() override;
  void TouchedByRollingHelmet() override;

  bool GetIsShrinking() const { return isShrinking; }
  bool GetIsRolling() const { return isRolling; }
  float GetRollDirectionX() const { return rollDirectionX; }
  float GetWaitTillShrink() const { return waitTillShrink; }

 private:
  static constexpr float SHRINK_TIME = 2.0f;
  static constexpr float ROLL_ARM_DELAY = 0.15f;

  void ContactCheck(const engine::Collision& collision);
  /// Kicked: rolls in rollDirectionX at rollSpeedX.
  void Roll();
  /// A shell lying where it is: shrunk look, walker still, facing rollDirectionX.
  void LieStill();
  engine::Co ShrinkingCo(unsigned version);
  engine::Co RollingCo(unsigned version);
  void SetTagAndLayer(const char* tag, const char* layer);

  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<ObjectMovement> m_ObjectMovement;
  engine::Ref<engine::Entity> player;
  float rollDirectionX = 1;
  float waitTillShrink = SHRINK_TIME;
  bool isShrinking = false;
  bool isRolling = false;
  /// Changes with every change of state: a sequence started for one state
  /// does not apply its tag and layer once the helmet has left that state.
  unsigned stateVersion = 0;
  /// The physics step of the last stomp report: reports in the same or the
  /// next step belong to the same landing.
  long long lastStompStep = -1;
  /// Enemies the rolling helmet is touching and has already kicked: one kick
  /// sound per touch, however many steps and collider pairs report it.
  std::vector<engine::Ref<engine::Entity>> kicked;
};

}  // namespace game
