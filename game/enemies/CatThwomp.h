#pragma once
// CatThwomp: a block fixed in the air (static) until the player enters the
// sensor of its child "Detector"; then it drops (dynamic) and, grown from that
// moment, breaks every breakable block it touches.
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Entity;
class Rigidbody2D;
}  // namespace engine

namespace game {

class CatThwomp : public Enemy {
 public:
  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<engine::Rigidbody2D> m_Body;
  engine::Ref<engine::Entity> detector;
};

}  // namespace game
