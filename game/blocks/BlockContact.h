#pragma once
// Reading a contact as blocks do: the other entity's tag family and the normal
// of the first contact point, which points from the other body into the block.
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"

namespace game::block {

/// The normal of the first contact point as seen by the block:
inline constexpr engine::Vec2 FROM_ABOVE{0, -1};  ///< the other body is above
inline constexpr engine::Vec2 FROM_BELOW{0, 1};   ///< below
inline constexpr engine::Vec2 FROM_LEFT{1, 0};    ///< on the block's left
inline constexpr engine::Vec2 FROM_RIGHT{-1, 0};  ///< on the block's right

inline bool TagContains(const engine::Entity& e, std::string_view family) {
  return e.tag().find(family) != std::string::npos;
}

/// False for a report without contact points or without an entity.
inline bool FirstNormal(const engine::Collision& c, engine::Vec2& normal) {
  if (!c.entity || c.contacts.empty()) return false;
  normal = c.contacts.front().normal;
  return true;
}

}  // namespace game::block
