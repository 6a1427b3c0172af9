#pragma once
// DisguisedEnemy: a harmless-looking object (CloudEvil, StarmanTroll) that
// shows its monster face (animation boolean "isMonster") from the first time
// the player touches it. What the touch does to the player is up to the
// entity's tag.
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Animator;
}

namespace game {

class DisguisedEnemy : public Enemy {
 public:
  void Awake() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  // Only the named disguises are placed: each is its own class in maps and templates.
  DisguisedEnemy() = default;

 private:
  engine::Ref<engine::Animator> m_Animator;
};

}  // namespace game
