#pragma once
// Rigidbody2D: puts its entity (and the colliders on it and on its children)
// under the physics simulation as one Box2D body.
//
// Units: positions in world units, velocities in world units per second,
// forces in mass units × world units per second², angles in degrees.
// Designer fields may be written directly; the physics system applies changes
// before the next step. The methods below act at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PoseStamp.h"

class b2Body;

namespace engine {

class Collider;
class PhysicsSystem;

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override = default;

  // ---- Designer fields ----
  // (The body type and the gravity scale are read and set through bodyType(),
  // SetBodyType(), gravityScale() and SetGravityScale(); in data they are the
  // fields "bodyType" (0 Dynamic, 1 Kinematic, 2 Static) and "gravityScale".)
  /// Mass of the body, whatever the size of its colliders.
  float mass = 1.0f;
  /// Linear damping (per second).
  float linearDrag = 0.0f;
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezeRotation = false;
  /// False: the body takes no part in the simulation (no contacts, no motion).
  bool simulated = true;
  /// A kinematic body with this set also gets contact and sensor reports
  /// with static and kinematic bodies (a climber reaching the ground, a lift
  /// reaching a detector). Those pairs never push each other.
  bool useFullKinematicContacts = false;

  template <class V>
  void Fields(V& v) {
    v("bodyType", bodyType_);
    v("gravityScale", gravityScale_);
    v("mass", mass);
    v("linearDrag", linearDrag);
    v("freezePositionX", freezePositionX);
    v("freezePositionY", freezePositionY);
    v("freezeRotation", freezeRotation);
    v("simulated", simulated);
    v("useFullKinematicContacts", useFullKinematicContacts);
  }

  // ---- Run-time operations ----
  /// Velocity in world units per second.
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  BodyType bodyType() const { return bodyType_; }
  /// A static body made dynamic starts to fall at once; one made static stops.
  void SetBodyType(BodyType type);
  void SetConstraints(bool freezeX, bool freezeY, bool freezeRot);

  /// A force acting during the next step only: Δv = force × step ÷ mass.
  void AddForce(Vec2 force);
  /// Moves the body to `position` by the next step: a kinematic body travels
  /// there (pushing what it meets) and stops; other bodies are teleported.
  /// Until that step, position() reports the target, so moves computed from
  /// position() in several frames between two steps add up.
  void MovePosition(Vec2 position);
  /// Teleports the body and its entity.
  void SetPosition(Vec2 position);
  /// World position of the body as the next step starts from it: the target
  /// of a pending kinematic move, else the entity's position where game code
  /// has moved the entity since the last step (or there is no body yet), else
  /// the body's.
  Vec2 position() const;
  /// World rotation in degrees.
  float rotation() const;

  /// The Box2D body, or nullptr while the body is not in a world.
  b2Body* body() const { return body_; }

 private:
  friend class PhysicsSystem;
  BodyType bodyType_ = BodyType::Dynamic;
  float gravityScale_ = 1.0f;
  PhysicsSystem* system_ = nullptr;
  b2Body* body_ = nullptr;
  size_t slot_ = 0;                 // its place in the system's list of bodies
  std::vector<Collider*> held_;     // the colliders attached to it (in no particular order)
  // What the Box2D body currently holds (to apply only what changed).
  BodyType appliedType_ = BodyType::Dynamic;
  float appliedGravity_ = 1.0f;
  float appliedMass_ = 1.0f;
  float appliedDrag_ = 0.0f;
  bool appliedFreezeRot_ = false;
  bool inWorld_ = false;      // body enabled in the world
  bool active_ = false;       // the entity was active in the hierarchy at the last sync
  bool massDirty_ = true;
  bool massWarned_ = false;
  // Requests made while there is no body yet.
  Vec2 pendingVelocity_{};
  float pendingAngular_ = 0.0f;
  // Per-step requests.
  Vec2 force_{};
  bool hasForce_ = false;
  bool hasMove_ = false;
  bool moving_ = false;       // a kinematic move is under way this step
  Vec2 moveTarget_{};
  Vec2 stepVelocity_{};       // velocity the last step moved the body with
  // Step bookkeeping.
  float frozenX_ = 0, frozenY_ = 0;
  float preX_ = 0, preY_ = 0, preAngle_ = 0;
  int depth_ = 0;
  bool poseDirty_ = true;     // the entity chain may have changed since the last sync
  PoseStamp stamp_;           // the entity chain the body pose was taken from
};

}  // namespace engine
