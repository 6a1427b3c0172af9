#pragma once
// Boss: the boss's body. An enemy (so a stomp by the player only bounces the
// player) that hands its steering to the player's mirrored input while the
// player is inside its zone, bounces when it lands on an enemy and dies when
// it touches an immortal one ("Enemy/Immortal", the lava).
//
// The zone is a sensor on a child of the boss (on a layer that meets only the
// player); its overlaps are reported here. The player has two solid
// colliders, so the zone counts the player's colliders inside it: the player
// has left when the last one has.
#include <vector>

#include "engine/core/Ref.h"
#include "game/enemies/Enemy.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class BossMovement;

class Boss : public Enemy {
 public:
  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override { ContactCheck(collision); }
  void OnCollisionStay(const engine::Collision& collision) override { ContactCheck(collision); }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// The boss's contact judgement: dies on "Enemy/Immortal" from any side,
  /// bounces when it lands on any other enemy.
  void ContactCheck(const engine::Collision& collision);

  /// The player is inside the zone.
  bool PlayerInZone() const { return !playerColliders.empty(); }

 private:
  engine::Ref<BossMovement> m_BossMovement;
  std::vector<engine::Ref<engine::Collider>> playerColliders;
};

}  // namespace game
