#pragma once
// What a behaviour receives in OnCollisionEnter/Stay/Exit.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Entity;
class Rigidbody2D;
class Transform;

/// One contact point. `normal` is as seen by the receiver: it points from the
/// other body into the receiver, so (0, 1) means the receiver rests on the other.
struct ContactPoint2D {
  Vec2 point;
  Vec2 normal;
  /// Negative when the shapes overlap (world units).
  float separation = 0;
};

struct Collision {
  /// The other collider.
  Collider* collider = nullptr;
  /// The receiver's own collider.
  Collider* otherCollider = nullptr;
  /// The other collider's entity.
  Entity* entity = nullptr;
  /// The other collider's body (nullptr for a static collider without one).
  Rigidbody2D* rigidbody = nullptr;
  /// World contact points (empty in OnCollisionExit).
  std::vector<ContactPoint2D> contacts;
  /// Velocity of the other body relative to the receiver's (when the contact
  /// began, for Enter; at the end of the step otherwise).
  Vec2 relativeVelocity;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
  Transform& transform() const;
};

}  // namespace engine
