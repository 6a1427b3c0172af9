#pragma once
// Small tests shared by the enemies' contact hooks: tag families, the
// direction of a contact's first normal (as seen by the receiver) and the
// reports of one stomp.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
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

/// How far below the lower body's top the upper body's bottom may be, beyond
/// the fall allowed for, and still count as a landing on top (world units).
inline constexpr float LANDING_TOLERANCE = 0.1f;

/// True when the body of `upper` came down onto the top of `lower`: it closes
/// in on `lower` from above at `fallSpeed` (units per second, positive while
/// falling onto it) and its bottom sinks into `lower` no deeper than that fall
/// explains. A contact is reported up to two physics steps after the shapes
/// first overlap (one step to be found, one more in which a side or corner
/// normal does not stop the fall), so a landing on an upper corner may show a
/// side normal and a depth of up to two steps of fall. A body that meets
/// `lower` beside it, level with it or rising, never counts.
inline bool CameDownOnTop(const engine::Bounds& upper, const engine::Bounds& lower, float fallSpeed) {
  if (!(fallSpeed > 0)) return false;
  const float depth = lower.max.y - upper.min.y;
  return depth <= 2 * fallSpeed * engine::Time::fixedDeltaTime + LANDING_TOLERANCE;
}

/// CameDownOnTop for a contact report: the receiver's own collider landed on
/// the other one (`receiverOnTop`), or the other one landed on the receiver.
inline bool LandedOnTop(const engine::Collision& collision, bool receiverOnTop) {
  if (!collision.collider || !collision.otherCollider) return false;
  const engine::Bounds own = collision.otherCollider->bounds();
  const engine::Bounds other = collision.collider->bounds();
  // relativeVelocity is the other body's velocity relative to the receiver.
  const float closing = receiverOnTop ? collision.relativeVelocity.y : -collision.relativeVelocity.y;
  return receiverOnTop ? CameDownOnTop(own, other, closing) : CameDownOnTop(other, own, closing);
}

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
