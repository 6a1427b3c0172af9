#pragma once
// PhysicsSystem: the Box2D world of one scene.
//
// Each physics step (FixedStep, after every FixedUpdate):
//  1. sync: bodies and fixtures are created, changed or removed to match the
//     components (fields, layers, enabled and active flags, the hierarchy),
//     and bodies whose entity (or an ancestor) was moved by game code are
//     moved to it. Only entities whose transform told the system of a change
//     (moved, turned, scaled, re-parented, activated or deactivated, here or
//     above) have their chains compared; the others are checked for edited
//     fields only;
//  2. one Box2D step (8 velocity, 3 position iterations; bodies never sleep,
//     so touching pairs report every step);
//  3. positions (and rotations, unless frozen) of non-static bodies are
//     written back to their entities, parents before children;
//  4. the step's reports are dispatched: OnCollisionEnter/Stay/Exit and
//     OnTriggerEnter/Stay/Exit, in a stable order, from a snapshot taken after
//     the step. Box2D is never touched by game code while it is locked. The
//     snapshot also holds the pairs Box2D does not make: a kinematic body with
//     useFullKinematicContacts touching a static or kinematic body.
//
// A report goes to the behaviours of the collider's entity and, if different,
// of the entity that holds its body. Reports reach behaviours of active
// entities only (disabled behaviours get them too).
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics2D.h"

namespace engine {

class Collider;
class PhysicsContacts;
class PlatformEffector2D;
class Rigidbody2D;

class PhysicsSystem : public SceneSystem {
 public:
  explicit PhysicsSystem(Scene& scene);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// The physics system of a scene, or nullptr.
  static PhysicsSystem* Of(Scene& scene);

  Scene& scene() const { return *scene_; }
  b2World& world() { return world_; }

  void OnComponentAttached(Component& c) override;
  void OnComponentDetached(Component& c) override;
  void FixedStep(float dt) override;
  void BeforeSceneClear() override;
  int Order() const override { return -100; }

  /// Brings Box2D up to date with the components without stepping.
  void SyncNow() { Sync(); }

  Collider* OverlapPoint(Vec2 point, int layerMask) const;
  /// A solid static collider that a solid collider of `entity` (or of its
  /// children) overlaps where they stand now, by more than `tolerance` world
  /// units; nullptr if none. Solid means: enabled, not a sensor, not a
  /// one-way surface, and on layers that collide. Shapes that merely touch
  /// (a body standing on the ground) do not count. Syncs first, so it sees
  /// positions set since the last step.
  Collider* OverlapStatic(const Entity& entity, float tolerance = 0.04f);
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const;

  // Used by Rigidbody2D's immediate operations.
  void ApplyBodySettings(Rigidbody2D& rb);

 private:
  friend class PhysicsContacts;

  // One touching pair in one step, with what its reports need (taken right
  // after the step, before any hook can change the world).
  struct PairReport {
    uint64_t key;
    Collider* a;  // fixture A's collider
    Collider* b;  // fixture B's collider
    bool sensor;
    int pointCount;
    b2Vec2 normal;  // manifold normal, from A to B
    b2Vec2 points[b2_maxManifoldPoints];
    float separations[b2_maxManifoldPoints];
    b2Vec2 velA, velB;
  };
  enum class Phase { Enter, Stay, Exit };

  // The bodies and colliders of one entity. It watches the entity's
  // transform: a move, turn, scale, re-parenting or (de)activation of the
  // entity or of an ancestor marks them dirty, and a sync looks again at the
  // pose of dirty ones only.
  struct Node final : Transform::Watcher {
    PhysicsSystem* system = nullptr;
    Entity* entity = nullptr;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody2D*> bodies;
    bool queued = false;  // in dirtyNodes_
    bool left = false;    // no component left: goes when taken off dirtyNodes_ (or is used again)
    void TransformChanged(Transform&) override { system->QueueNode(*this); }
  };
  void QueueNode(Node& n) {
    if (n.queued) return;
    n.queued = true;
    dirtyNodes_.push_back(&n);
  }
  /// Closes the gaps that removed bodies and colliders left in their lists, keeping the order.
  void CloseGaps();
  /// Sets which body a collider is attached to, keeping the bodies' lists of colliders.
  static void Attach(Collider& c, Rigidbody2D* rb);

  void Sync();
  void Resolve(Collider& c);
  Rigidbody2D* NearestBody(const Entity& e) const;
  void SyncBody(Rigidbody2D& rb, bool transformsMoved);
  void SyncCollider(Collider& c, bool transformsMoved);
  void TakeDirtyNodes();
  Node& NodeOf(Entity& e);
  void LeaveNode(Entity& e, const Component& c);
  template <class F> void ForCollidersOf(const Entity& e, F&& f);
  static bool BuiltFromCurrentFields(const Collider& c);
  static bool DesignAsBuilt(const Collider& c, Vec2 size);
  static bool EffectorCurrent(const Collider& c);
  static bool SettingsApplied(const Rigidbody2D& rb);
  void MoveBodyToTransform(b2Body& body, const Transform& t, bool onlyIfDifferent);
  void CreateBody(Rigidbody2D& rb);
  void DestroyBodyOf(Rigidbody2D& rb);
  void ForgetBody(Rigidbody2D& rb);
  void DestroyFixture(Collider& c);
  void BuildFixture(Collider& c, b2Body* body);
  void ApplyMass(Rigidbody2D& rb);
  void PreStep(float dt);
  void PostStep();
  void CollectReports();
  void CollectKinematicReports();
  void Dispatch();
  void DispatchPair(const PairReport& p, Phase phase);
  void DispatchSide(const PairReport& p, Phase phase, bool receiverIsA);
  void DropPairsOf(Collider& c, bool sendExits);
  const std::vector<Behaviour*>& Receivers(Collider& c);
  PlatformEffector2D* EffectorOf(Collider& c);
  static bool LetsThrough(const Collider& surface, const Collider& other, b2Vec2 outward);

  Scene* scene_;
  b2World world_;
  std::unique_ptr<PhysicsContacts> contacts_;
  // Parents before children once resolved. A removed body or collider leaves
  // an empty slot (each knows its own), closed up by the next sync, so that
  // removing thousands is not quadratic.
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider*> colliders_;
  size_t bodyGaps_ = 0, colliderGaps_ = 0;
  uint32_t nextColliderId_ = 1;
  std::unordered_map<const Entity*, Rigidbody2D*> bodyOfEntity_;
  std::unordered_map<const Entity*, Node> nodes_;  // node-based: a node's address is stable
  std::vector<Node*> dirtyNodes_;                  // told of a change since the last sync
  bool bodiesChanged_ = true;  // a Rigidbody2D came or went: every collider re-resolves
  bool unresolved_ = true;     // some collider is new or lost its body
  bool massPending_ = false;   // some body's mass is to be applied at the end of the sync
  bool clearing_ = false;
  unsigned long long hierarchyGen_ = ~0ull;
  unsigned settingsVersion_ = 0;
  Vec2 appliedGravity_{0, -9.81f};
  std::vector<PairReport> current_, previous_;
  // Where each collider's pairs are in previous_, built once many colliders
  // leave between two steps (a removed pair's collider pointers are cleared).
  struct PairPlace {
    const Collider* collider;
    uint32_t index;
  };
  std::vector<PairPlace> pairsOf_;  // sorted by collider, then place
  bool pairsIndexed_ = false;
  int dropsSinceStep_ = 0;
  Collision scratch_;
  struct Found {
    b2Fixture* fixture;
    b2AABB fat;  // its proxy's box in the broad phase
  };
  std::vector<Found> kinematicScratch_;
  std::vector<uint64_t> kinematicThrough_;  // kinematic pairs a one-way surface lets through (sorted)
};

/// Adds a physics system to the scene (or returns the one it has).
PhysicsSystem& AddPhysicsSystem(Scene& scene);

}  // namespace engine
