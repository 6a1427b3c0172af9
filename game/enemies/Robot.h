#pragma once
// Robot: a walking enemy that grabs whatever walks into it - the player or
// another enemy with a walker - puts it at its child "Throw Pos" and throws it
// backward, against its own walking direction, raising its arms for a second
// of real time. Tagged "Enemy/Robot", it is harmless to the player's own
// contact check and kicks a helmet lying still as the player does. Helmets,
// still or rolling, are never thrown; a rolling one knocks it off the level.
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
class Entity;
}  // namespace engine

namespace game {

class ObjectMovement;

class Robot : public Enemy {
 public:
  /// x: horizontal speed of the throw (units per second); y: its vertical velocity.
  engine::Vec2 thrownSpeed{8, 16};

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("thrownSpeed", thrownSpeed);
  }

  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void TouchedByRollingHelmet() override;

 private:
  static constexpr float HANDS_UP_TIME = 1.0f;

  /// Puts `target` at "Throw Pos" (where the throw starts its flight).
  void MoveToThrowPos(engine::Entity& target) const;
  engine::Co HandsDownCo();

  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<ObjectMovement> m_ObjectMovement;
  engine::Ref<engine::Entity> throwPos;
  /// One throw per touch: the player's two colliders begin touching in the same step.
  engine::Ref<engine::Entity> lastThrown;
  long long lastThrowStep = -1;
};

}  // namespace game
