#pragma once
// Dragonfly: hangs still (kinematic) until the player enters the sensor of
// its child "Detector", then lunges once at where the player was: it turns to
// face the player, becomes an ordinary dynamic body, takes `velocity` and is
// pushed for one physics step by -distance × force.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Entity;
class Rigidbody2D;
}  // namespace engine

namespace game {

class Dragonfly : public Enemy {
 public:
  // ---- Designer fields ----
  /// Strength of the lunge toward the player.
  float force = 40;
  /// +1 when right of the player (or level with it) at the lunge, -1 when left; set by the lunge.
  float directionX = 1;
  /// Own position minus the player's at the lunge; set by the lunge.
  engine::Vec2 distance{0, 0};
  /// Velocity given at the lunge.
  engine::Vec2 velocity{0, 5};
  /// Lunge only at a player right of the detector.
  bool leftOneWay = false;

  template <class V>
  void Fields(V& v) {
    Enemy::Fields(v);
    v("force", force);
    v("directionX", directionX);
    v("distance", distance);
    v("velocity", velocity);
    v("leftOneWay", leftOneWay);
  }

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OrientSprite();

  engine::Ref<engine::Rigidbody2D> m_Body;
  engine::Ref<engine::Entity> detector;
};

}  // namespace game
