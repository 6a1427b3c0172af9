#pragma once
// Collider: the base of the 2D collision shapes. A collider belongs to the
// nearest Rigidbody2D on its entity or an ancestor; without one it gets a
// static body of its own. Changing a field, the entity's layer or its active
// flag takes effect before the next physics step.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PoseStamp.h"

class b2Fixture;
class b2Body;

namespace engine {

class Behaviour;
class PhysicsSystem;
class PlatformEffector2D;
class Rigidbody2D;

/// An axis-aligned box in world units.
struct Bounds {
  Vec2 min, max, center, size;
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Collider : public Component {
 public:
  Collider() = default;
  ~Collider() override = default;

  // ---- Designer fields (plus Component::enabled) ----
  /// Centre of the shape relative to the entity, in its local (scaled) units.
  Vec2 offset{};
  /// A sensor: reports overlaps (OnTrigger*) and never pushes.
  bool isTrigger = false;
  /// Subject to a PlatformEffector2D on its entity or its body's entity.
  bool usedByEffector = false;
  /// Surface friction (0 = ice) and bounciness (0 = none, 1 = full).
  float friction = 0.4f;
  float bounciness = 0.0f;

  template <class V>
  void Fields(V& v) {
    v("offset", offset);
    v("isTrigger", isTrigger);
    v("usedByEffector", usedByEffector);
    v("enabled", enabled);
    v("friction", friction);
    v("bounciness", bounciness);
  }

  /// The nearest Rigidbody2D on the entity or an ancestor (nullptr: static collider).
  Rigidbody2D* attachedRigidbody() const;
  /// World-space bounding box of the shape.
  virtual Bounds bounds() const = 0;

  /// The Box2D fixture, or nullptr while the collider takes no part in physics.
  b2Fixture* fixture() const { return fixture_; }
  /// Whether `point` lies inside this collider's shape as the physics world
  /// holds it now, i.e. whether the world's point queries would see it there
  /// (false while the collider has no shape in the world's search tree).
  bool OverlapPoint(Vec2 point) const;

 protected:
  enum class Shape { Box, Circle };
  virtual Shape shape() const = 0;
  /// Size for boxes, (radius, radius) for circles: polled for changes.
  virtual Vec2 sizeParam() const = 0;

 private:
  friend class PhysicsSystem;
  friend class PhysicsContacts;
  PhysicsSystem* system_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  b2Body* ownBody_ = nullptr;       // the static body of a collider without a Rigidbody2D
  Rigidbody2D* attached_ = nullptr; // resolved by the system (and listed in its `held_`)
  size_t slot_ = 0;                 // its place in the system's list of colliders
  bool resolved_ = false;
  bool active_ = false;             // the entity was active in the hierarchy at the last sync
  uint32_t id_ = 0;                 // creation order: stable pair keys and query order
  int layer_ = 0;                   // the entity's layer, as the contact filter sees it
  unsigned layerVersion_ = ~0u;
  // Designer values the fixture was built from.
  Vec2 builtOffset_{};
  Vec2 builtSize_{};
  bool builtTrigger_ = false;
  float builtFriction_ = 0.4f;
  float builtBounciness_ = 0.0f;
  // Shape in body space the fixture was built with.
  float cx_ = 0, cy_ = 0, angle_ = 0, hx_ = 0, hy_ = 0;
  bool sizeWarned_ = false;
  PoseStamp shapeStamp_;            // the chain below the body, and the scales above
  PoseStamp ownStamp_;              // the pose of the own static body
  unsigned long long syncedPose_ = 0;  // the transform's pose stamp when the stamp last matched
  bool poseDirty_ = true;           // the chain may have changed since the last sync
  // Report receivers (behaviours of the collider's entity and of its body's entity).
  std::vector<Behaviour*> receivers_;
  bool receiversValid_ = false;
  PlatformEffector2D* effector_ = nullptr;
  bool effectorStale_ = true;       // an effector came or went, or the body changed
};

}  // namespace engine
