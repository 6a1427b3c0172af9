#pragma once
// The player's flat test ground (top at y = 0 from x = -100 to 100, tagged
// "Platform"), with a level manager, plus what enemy tests need: walls,
// enemy templates standing on the ground, a kill plane under it, and
// synthetic contact reports.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/player/PlayerWorld.h"

namespace test {

class EnemyWorld : public PlayerWorld {
 public:
  /// The player is moved out of the way (x = -80) unless placed later.
  EnemyWorld() : PlayerWorld(true) { PlacePlayer(-80, 0.6f); }

  /// Teleports the player (its origin is its centre, 0.6 above its feet on the ground).
  void PlacePlayer(float x, float y) {
    engine::Entity& p = movement().entity();
    if (auto* body = p.GetComponent<engine::Rigidbody2D>()) {
      body->SetPosition({x, y});
      body->SetVelocity({0, 0});
    } else {
      p.transform().SetPosition({x, y, 0});
    }
  }
  engine::Entity& PlayerEntity() { return movement().entity(); }

  /// A template instance standing on the ground at x (its origin is its bottom centre).
  engine::Entity& Spawn(const std::string& templateName, float x, float y = 0) {
    engine::Entity* e = harness().Spawn(templateName, {x, y, 0});
    if (!e) {
      ADD_FAILURE() << "template " << templateName << " did not instantiate";
      std::abort();
    }
    return *e;
  }

  /// A static wall (1 wide, 3 high) standing on the ground, its centre at x.
  engine::Entity& Wall(float x, const std::string& tag = "Platform", const std::string& layer = "Ground") {
    engine::Entity& wall = scene().CreateEntity("Wall");
    wall.SetTag(tag);
    SetLayer(wall, layer);
    wall.transform().SetPosition({x, 1.5f, 0});
    wall.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::BodyType::Static);
    wall.AddComponent<engine::BoxCollider2D>().size = {1, 3};
    return wall;
  }

  /// The shipped kill plane, as a sensor band at y = -10.
  engine::Entity& KillPlaneBelow() {
    engine::Entity* k = harness().Spawn("KillPlane", {0, -10, 0});
    if (!k) std::abort();
    return *k;
  }

  std::string LayerName(const engine::Entity& e) const { return engine::LayerMask::LayerToName(e.layer()); }

  /// A contact report from `other` with the first normal n (as seen by the receiver).
  static engine::Collision Contact(engine::Entity& other, engine::Vec2 n) {
    engine::Collision c;
    c.entity = &other;
    c.contacts.push_back({other.transform().position().xy(), n, 0});
    return c;
  }

  /// How often an entity's audio source played a clip (by file stem).
  int PlayedBy(const engine::Entity& e, const std::string& clip) {
    auto played = harness().audio().PlayedClips(e.name());
    return static_cast<int>(std::count(played.begin(), played.end(), clip));
  }
};

}  // namespace test
