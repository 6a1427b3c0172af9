#pragma once
// The player on flat ground (top at y = 0) with blocks and items placed from
// their shipped templates, plus contact reports made by hand for the cases
// that physics makes awkward to reach (a corner hit, one touch reported by two
// colliders). Blocks stand on their origin: one placed at (x, y) fills the
// cell from y to y + 1.
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "tests/game/player/PlayerWorld.h"

namespace test {

/// Normals as the block sees them: from the other body into the block.
inline constexpr engine::Vec2 FROM_BELOW{0, 1}, FROM_ABOVE{0, -1}, FROM_LEFT{1, 0}, FROM_RIGHT{-1, 0},
    OBLIQUE{0.6f, 0.8f};

class BlocksWorld : public PlayerWorld {
 public:
  explicit BlocksWorld(bool withLevelManager = false) : PlayerWorld(withLevelManager) {}

  /// An instance of a template standing at (x, y), named `name` (default: the template's).
  engine::Entity& Place(const std::string& templateName, float x, float y, const std::string& name = "");
  /// A plain entity with a tag (a stand-in for an enemy or a second player).
  engine::Entity& Tagged(const std::string& name, const std::string& tag);

  /// Any entity of that name, active or not (nullptr if none).
  engine::Entity* Named(const std::string& name);

  /// Reports a contact of `other` with `receiver` beginning (one collider pair).
  void Begin(engine::Entity& receiver, engine::Entity& other, engine::Vec2 normal);
  /// Reports that contact ending.
  void End(engine::Entity& receiver, engine::Entity& other);

  /// Steps `n` times and returns the largest displacement of `e` from where it
  /// stood before (the peak of a bounce), by the larger component.
  engine::Vec2 Peak(engine::Entity& e, int n = 15);

  /// Clips played by an entity's sources (by the entity's name).
  int Played(const engine::Entity& e, const std::string& clip);

  /// Jumps (button held for `holdSteps`) and waits until the player stands again.
  void Jump(int holdSteps = 12);
};

}  // namespace test
