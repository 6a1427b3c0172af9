#pragma once
// SpikedGhost: a walker that jumps whenever the player presses jump while it
// is armed. It arms itself (if canJumpAutomatic) when it stands on ground with
// the player within minDistanceToJump; a jump disarms it. A stomp does nothing
// to it; a rolling helmet knocks it off the level; a super mushroom grows it.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class Entity;
}  // namespace engine

namespace game {

class ObjectMovement;

class SpikedGhost : public Enemy {
 public:
  // ---- Designer fields ----
  /// Armed: the next press of jump makes it jump.
  bool canJump = false;
  /// Arms itself when the player is near and it stands on ground.
  bool canJumpAutomatic = false;
  /// Horizontal distance from the player (world units) within which it arms itself.
  float minDistanceToJump = 3;
  /// Horizontal speed and vertical velocity of its jump.
  engine::Vec2 jumpSpeed{5, 10};

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("canJump", canJump);
    v("canJumpAutomatic", canJumpAutomatic);
    v("minDistanceToJump", minDistanceToJump);
    v("jumpSpeed", jumpSpeed);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void GrowUp();
  void TouchedByRollingHelmet() override;

 private:
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<ObjectMovement> m_ObjectMovement;
  engine::Ref<engine::Entity> player;
  bool jumpButtonHeld = false;
};

}  // namespace game
