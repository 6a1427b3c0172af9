#pragma once
// Shared by the spawn and eruption planes: their release points and the count
// of the player's colliders inside their sensor area.
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace game {

/// Step lengths added up in single precision fall short of round sums (fifty
/// steps of 0.02 s make less than 1 s): a wave is due when the time waited is
/// this close to the wait.
inline constexpr float WAIT_TOLERANCE = 1e-5f;

/// The active descendants of `root`, depth first, in child order. Kept as
/// links: a point destroyed later reads as absent and releases nothing.
inline void CollectReleasePoints(const engine::Transform& root, std::vector<engine::EntityRef>& out) {
  for (engine::Transform* child : root.children()) {
    if (!child->entity().activeInHierarchy()) continue;
    out.emplace_back(&child->entity());
    CollectReleasePoints(*child, out);
  }
}

/// The player has two colliders: the area counts as occupied until the last
/// of them has left it.
class PlayerPresence {
 public:
  /// True when `other` belongs to the player and was counted in.
  bool Enter(const engine::Collider& other) {
    if (!IsPlayer(other)) return false;
    ++inside_;
    return true;
  }
  /// True when `other` was the last of the player's colliders inside.
  bool Exit(const engine::Collider& other) {
    if (!IsPlayer(other) || inside_ == 0) return false;
    return --inside_ == 0;
  }

 private:
  static bool IsPlayer(const engine::Collider& c) { return c.entity().tag().find("Player") != std::string::npos; }
  int inside_ = 0;
};

}  // namespace game
