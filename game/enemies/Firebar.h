#pragma once
// Firebar: a chain of fireballs turning about the bar's own position. The bar
// stays still until the player first comes within reach horizontally, then
// turns for the rest of the level: by the physics step when the bar has a
// kinematic Rigidbody2D (its balls are then the body's shapes), else frame by
// frame. The balls are child entities of the bar:
// ball k sits at k × distanceBetweenBalls in the bar's turning frame, so
// ball 0 is at the pivot. A switch block changes the number of balls.
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

class Firebar : public engine::Behaviour {
 public:
  /// Degrees per second of game time; positive turns counter-clockwise.
  float rotateSpeed = 75;
  /// Turning is on.
  bool canMove = false;
  /// The ball placed along the bar: a template without child entities.
  engine::Prefab fireball;
  /// How many balls the bar carries.
  int numberOfBalls = 0;
  /// Offset between consecutive balls, in the bar's own (turning) frame.
  engine::Vec3 distanceBetweenBalls{0, 0.5f, 0};

  template <class V>
  void Fields(V& v) {
    v("rotateSpeed", rotateSpeed);
    v("canMove", canMove);
    engine::Required(v, "fireball", fireball);
    v("numberOfBalls", numberOfBalls);
    v("distanceBetweenBalls", distanceBetweenBalls);
  }

  void Start() override;
  void Update() override;

  /// Sets the number of balls and adds or removes balls at the outer end to match.
  void SetNumberOfBalls(int count);

 private:
  void RefreshFirebar();
  /// The bar's kinematic body, which the physics step turns; nullptr if it has none.
  engine::Rigidbody2D* TurningBody();

  engine::EntityRef player;
  bool canMoveAutomatic = true;
  float minDistanceToMove = 14;
};

}  // namespace game
