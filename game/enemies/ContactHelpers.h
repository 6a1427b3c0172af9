#pragma once
// Small tests shared by the enemies' contact hooks: tag families, the
// direction of a contact's first normal (as seen by the receiver) and the
// reports of one stomp.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"

namespace game::contact {

/// The tag belongs to the family (the family name is contained in it).
inline bool TagContains(std::string_view tag, std::string_view family) {
  return tag.find(family) != std::string_view::npos;
}

/// Normal of the first contact point; false when the report has none.
inline bool FirstNormal(const engine::Collision& collision, engine::Vec2& normal) {
  if (collision.contacts.empty()) return false;
  normal = collision.contacts.front().normal;
  return true;
}

inline bool IsSide(engine::Vec2 n) { return n == engine::Vec2{1, 0} || n == engine::Vec2{-1, 0}; }
inline bool IsFloor(engine::Vec2 n) { return n == engine::Vec2{0, 1}; }

/// One landing reports the stomp in consecutive steps (the contact outlives
/// the bounce by a step) and from both of the player's colliders. True when
/// this report belongs to the landing recorded in `lastStompStep` (-1: none
/// yet); the step of this report is recorded either way.
inline bool SameLanding(long long& lastStompStep) {
  const bool same = lastStompStep >= 0 && engine::Time::stepCount - lastStompStep <= 1;
  lastStompStep = engine::Time::stepCount;
  return same;
}

}  // namespace game::contact
