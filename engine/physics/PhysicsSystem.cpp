#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SlotGaps.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PlatformEffector2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Smallest half extent (and radius) a shape gets: Box2D cannot handle
// degenerate polygons.
constexpr float kMinExtent = 0.005f;
// Poses recomputed after a re-parenting differ from the body's by rounding
// only; closer than this they are left alone.
constexpr float kPoseTolerance = 1e-5f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

bool Near(float a, float b) { return std::fabs(a - b) <= kPoseTolerance * std::max(1.0f, std::fabs(a)); }

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

uint64_t PairKey(uint32_t a, uint32_t b, bool sensor) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 33) | (static_cast<uint64_t>(b) << 1) | (sensor ? 1u : 0u);
}
}  // namespace

// ---------------------------------------------------------------- Box2D callbacks

// True when the effector of `surface` lets `other` pass: the normal leaving
// the surface towards the other body lies outside the solid arc.
bool PhysicsSystem::LetsThrough(const Collider& surface, const Collider& other, b2Vec2 outward) {
  const PlatformEffector2D* e = surface.effector_;
  if (!e || !e->enabled || !e->useOneWay) return false;
  if (e->useColliderMask && !(static_cast<uint32_t>(e->colliderMask) & (1u << other.layer_))) return false;
  float len = outward.Length();
  if (len < 1e-6f) return false;
  float up = (e->entity().transform().rotation() + e->rotationalOffset) * math::DEG2RAD;
  b2Vec2 dir(-std::sin(up), std::cos(up));
  float halfArc = std::clamp(e->surfaceArc, 0.0f, 360.0f) * 0.5f;
  float cosAngle = std::clamp(b2Dot(dir, outward) / len, -1.0f, 1.0f);
  float angle = std::acos(cosAngle) * math::RAD2DEG;
  return angle > halfArc + 1e-3f;
}

// The contact filter (layer matrix) and the listener. Neither runs game code:
// they only decide and record; reports are dispatched after the step.
class PhysicsContacts final : public b2ContactListener, public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const Collider* a = ColliderOf(fa);
    const Collider* b = ColliderOf(fb);
    if (!a || !b) return true;
    return PhysicsSettings::Active().Collides(a->layer_, b->layer_);
  }

  void EndContact(b2Contact* c) override {
    auto it = std::find(passThrough_.begin(), passThrough_.end(), c);
    if (it != passThrough_.end()) {
      *it = passThrough_.back();
      passThrough_.pop_back();
    }
  }

  void PreSolve(b2Contact* c, const b2Manifold* oldManifold) override {
    if (oldManifold->pointCount == 0)
      enterVelocities_.push_back({c, c->GetFixtureA()->GetBody()->GetLinearVelocity(),
                                  c->GetFixtureB()->GetBody()->GetLinearVelocity()});
    // A pair let through once stays so until it separates.
    if (std::find(passThrough_.begin(), passThrough_.end(), c) != passThrough_.end()) {
      c->SetEnabled(false);
      return;
    }
    Collider* a = ColliderOf(c->GetFixtureA());
    Collider* b = ColliderOf(c->GetFixtureB());
    if (!a || !b || !(a->usedByEffector || b->usedByEffector)) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    // The manifold normal points from A to B: outward from A's surface.
    bool through = (a->usedByEffector && PhysicsSystem::LetsThrough(*a, *b, wm.normal)) ||
                   (b->usedByEffector && PhysicsSystem::LetsThrough(*b, *a, -wm.normal));
    if (through) {
      c->SetEnabled(false);
      passThrough_.push_back(c);
    }
  }

  void BeginStep() { enterVelocities_.clear(); }

  /// After the step: sorts what PreSolve recorded by contact (the first
  /// record of a contact first), so that each lookup is a binary search.
  void EndStep() {
    std::stable_sort(enterVelocities_.begin(), enterVelocities_.end(),
                     [](const EnterVelocity& a, const EnterVelocity& b) { return std::less<>()(a.contact, b.contact); });
  }

  bool EnterVelocities(const b2Contact* c, b2Vec2& va, b2Vec2& vb) const {
    auto it = std::lower_bound(enterVelocities_.begin(), enterVelocities_.end(), c,
                               [](const EnterVelocity& e, const b2Contact* k) { return std::less<>()(e.contact, k); });
    if (it == enterVelocities_.end() || it->contact != c) return false;
    va = it->va;
    vb = it->vb;
    return true;
  }

 private:
  struct EnterVelocity {
    const b2Contact* contact;
    b2Vec2 va, vb;
  };
  std::vector<b2Contact*> passThrough_;
  std::vector<EnterVelocity> enterVelocities_;
};

// ---------------------------------------------------------------- set-up

PhysicsSystem::PhysicsSystem(Scene& scene)
    : scene_(&scene), world_(ToB2(Physics2D::gravity)), contacts_(std::make_unique<PhysicsContacts>()) {
  world_.SetAllowSleeping(false);
  world_.SetContactListener(contacts_.get());
  world_.SetContactFilter(contacts_.get());
  appliedGravity_ = Physics2D::gravity;
  settingsVersion_ = PhysicsSettings::Active().version();
  current_.reserve(256);
  previous_.reserve(256);
}

PhysicsSystem::~PhysicsSystem() {
  // Components may already be gone (the scene deletes them before its
  // systems): only Box2D is cleaned up here, by the world itself. The
  // transforms that the nodes watch are gone with their entities.
  world_.SetContactListener(nullptr);
  world_.SetContactFilter(nullptr);
}

PhysicsSystem* PhysicsSystem::Of(Scene& scene) { return scene.GetSystem<PhysicsSystem>(); }

PhysicsSystem& AddPhysicsSystem(Scene& scene) {
  if (auto* s = PhysicsSystem::Of(scene)) return *s;
  auto s = std::make_unique<PhysicsSystem>(scene);
  PhysicsSystem& ref = *s;
  scene.AddSystem(std::move(s));
  return ref;
}

namespace {
// What a component is to the physics system, found once per class: thousands
// of components come and go in a load, and four failing casts each (most are
// sprites, animators and the like) cost more than the rest of their handling.
enum class PhysicsRole { Body, Collider, Behaviour, Effector, None };
PhysicsRole RoleOf(Component& c) {
  static std::unordered_map<std::type_index, PhysicsRole> known;
  const std::type_index type(typeid(c));
  if (auto it = known.find(type); it != known.end()) return it->second;
  PhysicsRole role = PhysicsRole::None;
  if (dynamic_cast<Rigidbody2D*>(&c)) role = PhysicsRole::Body;
  else if (dynamic_cast<Collider*>(&c)) role = PhysicsRole::Collider;
  else if (dynamic_cast<Behaviour*>(&c)) role = PhysicsRole::Behaviour;
  else if (dynamic_cast<PlatformEffector2D*>(&c)) role = PhysicsRole::Effector;
  known.emplace(type, role);
  return role;
}
}  // namespace

void PhysicsSystem::OnComponentAttached(Component& c) {
  const PhysicsRole role = RoleOf(c);
  if (role == PhysicsRole::Body) {
    auto* rb = static_cast<Rigidbody2D*>(&c);
    if (rb->system_ == this) return;
    rb->system_ = this;
    rb->poseDirty_ = true;
    rb->slot_ = bodies_.size();
    bodies_.push_back(rb);
    NodeOf(rb->entity()).bodies.push_back(rb);
    bodiesChanged_ = true;
  } else if (role == PhysicsRole::Collider) {
    auto* col = static_cast<Collider*>(&c);
    if (col->system_ == this) return;
    col->system_ = this;
    col->id_ = nextColliderId_++;
    col->resolved_ = false;
    unresolved_ = true;
    col->poseDirty_ = true;
    col->receiversValid_ = false;
    col->slot_ = colliders_.size();
    colliders_.push_back(col);
    NodeOf(col->entity()).colliders.push_back(col);
  } else if (role == PhysicsRole::Behaviour) {
    ForCollidersOf(c.entity(), [](Collider& col) { col.receiversValid_ = false; });
  } else if (role == PhysicsRole::Effector) {
    ForCollidersOf(c.entity(), [](Collider& col) { col.effectorStale_ = true; });
  }
}

void PhysicsSystem::OnComponentDetached(Component& c) {
  const PhysicsRole role = RoleOf(c);
  if (role == PhysicsRole::Body) {
    auto* rb = static_cast<Rigidbody2D*>(&c);
    if (rb->system_ != this) return;
    DestroyBodyOf(*rb);
    // A body that never entered the world (or has left it) may still be what
    // its colliders are attached to: none may keep pointing at it.
    ForgetBody(*rb);
    if (rb->slot_ < bodies_.size() && bodies_[rb->slot_] == rb) {
      bodies_[rb->slot_] = nullptr;
      ++bodyGaps_;
    }
    LeaveNode(rb->entity(), *rb);
    rb->system_ = nullptr;
    bodiesChanged_ = true;
  } else if (role == PhysicsRole::Collider) {
    auto* col = static_cast<Collider*>(&c);
    if (col->system_ != this) return;
    DestroyFixture(*col);
    if (col->ownBody_) {
      world_.DestroyBody(col->ownBody_);
      col->ownBody_ = nullptr;
    }
    if (col->slot_ < colliders_.size() && colliders_[col->slot_] == col) {
      colliders_[col->slot_] = nullptr;
      ++colliderGaps_;
    }
    LeaveNode(col->entity(), *col);
    DropPairsOf(*col, true);
    col->system_ = nullptr;
    Attach(*col, nullptr);
  } else if (role == PhysicsRole::Behaviour) {
    ForCollidersOf(c.entity(), [](Collider& col) { col.receiversValid_ = false; });
  } else if (role == PhysicsRole::Effector) {
    ForCollidersOf(c.entity(), [](Collider& col) { col.effectorStale_ = true; });
  }
}

PhysicsSystem::Node& PhysicsSystem::NodeOf(Entity& e) {
  auto [it, added] = nodes_.try_emplace(&e);
  Node& n = it->second;
  if (added || n.left) {
    // (A node left behind by an entity whose place a new one took is used again.)
    n.left = false;
    n.system = this;
    n.entity = &e;
    // Counts as told: the new component is looked at in full by the next sync,
    // which acknowledges the transform.
    e.transform().SetWatcher(&n);
    QueueNode(n);
  }
  return n;
}

void PhysicsSystem::LeaveNode(Entity& e, const Component& c) {
  auto it = nodes_.find(&e);
  if (it == nodes_.end()) return;
  Node& n = it->second;
  std::erase(n.colliders, &c);
  std::erase(n.bodies, &c);
  if (!n.colliders.empty() || !n.bodies.empty()) return;
  if (e.transform().watcher() == &n) e.transform().SetWatcher(nullptr);
  // A queued node stays until the queue is taken, so leaving costs no search of it.
  if (n.queued) n.left = true;
  else nodes_.erase(it);
}

// Report receivers and the effector of a collider come from its entity and
// its body's entity: a component coming or going on `e` concerns the
// colliders on `e` and the colliders its bodies hold.
template <class F>
void PhysicsSystem::ForCollidersOf(const Entity& e, F&& f) {
  auto it = nodes_.find(&e);
  if (it == nodes_.end()) return;
  for (Collider* col : it->second.colliders) f(*col);
  for (Rigidbody2D* rb : it->second.bodies)
    for (Collider* col : rb->held_) f(*col);
}

void PhysicsSystem::Attach(Collider& c, Rigidbody2D* rb) {
  if (c.attached_ == rb) return;
  if (c.attached_) {
    auto& held = c.attached_->held_;
    if (auto at = std::find(held.begin(), held.end(), &c); at != held.end()) {
      *at = held.back();
      held.pop_back();
    }
  }
  c.attached_ = rb;
  if (rb) rb->held_.push_back(&c);
}

void PhysicsSystem::CloseGaps() {
  CloseSlotGaps(bodies_, bodyGaps_, [](Rigidbody2D* rb, size_t i) { rb->slot_ = i; });
  CloseSlotGaps(colliders_, colliderGaps_, [](Collider* c, size_t i) { c->slot_ = i; });
}

// Marks the bodies and colliders of every entity whose transform changed, and
// re-arms the transforms' notices.
void PhysicsSystem::TakeDirtyNodes() {
  for (Node* n : dirtyNodes_) {
    n->queued = false;
    if (n->left) {
      const Entity* key = n->entity;  // its entity may be gone: only the key is used
      nodes_.erase(key);
      continue;
    }
    for (Collider* c : n->colliders) c->poseDirty_ = true;
    for (Rigidbody2D* rb : n->bodies) rb->poseDirty_ = true;
    n->entity->transform().AcknowledgeChange();
  }
  dirtyNodes_.clear();
}

void PhysicsSystem::BeforeSceneClear() { clearing_ = true; }

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep(float dt) {
  clearing_ = false;
  Sync();
  PreStep(dt);
  contacts_->BeginStep();
  world_.Step(dt, kVelocityIterations, kPositionIterations);
  PostStep();
  contacts_->EndStep();
  CollectReports();
  Dispatch();
}

// The fixture matches the designer fields and the layer (as SyncCollider
// would find them on a clean collider).
inline bool PhysicsSystem::BuiltFromCurrentFields(const Collider& c) {
  return c.layerVersion_ == c.entity().layerVersion() && DesignAsBuilt(c, c.sizeParam());
}

// The designer fields the fixture was built from are those of now (`size` is
// the collider's sizeParam()).
inline bool PhysicsSystem::DesignAsBuilt(const Collider& c, Vec2 size) {
  // Plain & rather than &&: all of them are read in the usual case anyway.
  return (c.offset.x == c.builtOffset_.x) & (c.offset.y == c.builtOffset_.y) & (c.isTrigger == c.builtTrigger_) &
         (c.friction == c.builtFriction_) & (c.bounciness == c.builtBounciness_) & (size.x == c.builtSize_.x) &
         (size.y == c.builtSize_.y);
}

// The effector kept for the collider is the one a lookup would find now.
inline bool PhysicsSystem::EffectorCurrent(const Collider& c) {
  if (!c.usedByEffector) return !c.effector_;
  return !c.effectorStale_ && !(c.effector_ && c.effector_->pendingDestroy());
}

inline bool PhysicsSystem::SettingsApplied(const Rigidbody2D& rb) {
  return rb.bodyType_ == rb.appliedType_ && rb.gravityScale_ == rb.appliedGravity_ && rb.linearDrag == rb.appliedDrag_ &&
         rb.freezeRotation == rb.appliedFreezeRot_ && rb.mass == rb.appliedMass_ && !rb.massDirty_;
}

void PhysicsSystem::Sync() {
  if (Physics2D::gravity.x != appliedGravity_.x || Physics2D::gravity.y != appliedGravity_.y) {
    world_.SetGravity(ToB2(Physics2D::gravity));
    appliedGravity_ = Physics2D::gravity;
  }
  CloseGaps();
  TakeDirtyNodes();
  const auto hierarchyGen = Transform::HierarchyGeneration();
  const bool hierarchyChanged = hierarchyGen != hierarchyGen_;
  hierarchyGen_ = hierarchyGen;

  if (bodiesChanged_ || hierarchyChanged) {
    if (bodiesChanged_) {
      bodyOfEntity_.clear();
      for (Rigidbody2D* rb : bodies_) bodyOfEntity_.emplace(rb->entityPtr(), rb);
    }
    // Parents before children, so that write-back of a parent does not undo a child's.
    for (Rigidbody2D* rb : bodies_) rb->depth_ = Depth(rb->transform());
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const Rigidbody2D* a, const Rigidbody2D* b) { return a->depth_ < b->depth_; });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
  }
  // Attachments: new colliders, every collider after bodies came or went, and
  // those whose chain of parents changed (a re-parenting marks them dirty).
  if (bodiesChanged_ || unresolved_ || hierarchyChanged) {
    for (Collider* c : colliders_) {
      if (bodiesChanged_ || !c->resolved_ ||
          (hierarchyChanged && c->poseDirty_ &&
           (c->attached_ ? c->shapeStamp_ : c->ownStamp_).Check(c->transform()) == PoseStamp::Result::Restructured))
        Resolve(*c);
    }
  }
  bodiesChanged_ = false;
  unresolved_ = false;

  for (Rigidbody2D* rb : bodies_) {
    // The usual case: in the world as it should be, with its settings applied.
    if (!rb->poseDirty_ && rb->body_ && rb->inWorld_ == (rb->simulated && rb->active_) &&
        (!rb->inWorld_ || SettingsApplied(*rb)))
      continue;
    if (!rb->poseDirty_ && !rb->body_ && !(rb->simulated && rb->active_)) continue;  // stays out
    SyncBody(*rb, rb->poseDirty_);
    rb->poseDirty_ = false;
  }
  for (Collider* c : colliders_) {
    // The usual case: nothing the fixture was built from has changed.
    if (!c->poseDirty_ && c->fixture_ && c->enabled && BuiltFromCurrentFields(*c) && EffectorCurrent(*c)) continue;
    // A collider without a fixture that stays without one.
    if (!c->poseDirty_ && !c->fixture_ && !(c->enabled && c->active_)) continue;
    SyncCollider(*c, c->poseDirty_);
    c->poseDirty_ = false;
  }

  // A new collision matrix: every contact is filtered again.
  const unsigned sv = PhysicsSettings::Active().version();
  if (sv != settingsVersion_) {
    settingsVersion_ = sv;
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext()) {
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
      if (b->GetFixtureList()) b->SetTransform(b->GetPosition(), b->GetAngle());
    }
  }
  if (massPending_) {
    for (Rigidbody2D* rb : bodies_)
      if (rb->body_ && rb->massDirty_) ApplyMass(*rb);
    massPending_ = false;
  }
}

Rigidbody2D* PhysicsSystem::NearestBody(const Entity& e) const {
  for (const Entity* p = &e; p; p = p->parentEntity()) {
    auto it = bodyOfEntity_.find(p);
    if (it != bodyOfEntity_.end()) return it->second;
  }
  return nullptr;
}

void PhysicsSystem::Resolve(Collider& c) {
  Rigidbody2D* rb = NearestBody(c.entity());
  if (rb != c.attached_ || !c.resolved_) {
    DestroyFixture(c);
    if (rb && c.ownBody_) {
      world_.DestroyBody(c.ownBody_);
      c.ownBody_ = nullptr;
    }
    Attach(c, rb);
    c.receiversValid_ = false;
    c.effectorStale_ = true;
    c.poseDirty_ = true;
    c.shapeStamp_.Invalidate();
    c.ownStamp_.Invalidate();
  }
  c.resolved_ = true;
}

void PhysicsSystem::MoveBodyToTransform(b2Body& body, const Transform& t, bool onlyIfDifferent) {
  Vec3 p = t.position();
  float angle = t.rotation() * math::DEG2RAD;
  if (onlyIfDifferent) {
    b2Vec2 cur = body.GetPosition();
    if (Near(p.x, cur.x) && Near(p.y, cur.y) && Near(angle, body.GetAngle())) return;
  }
  body.SetTransform({p.x, p.y}, angle);
}

void PhysicsSystem::CreateBody(Rigidbody2D& rb) {
  const Transform& t = rb.transform();
  b2BodyDef def;
  def.type = ToB2(rb.bodyType_);
  Vec3 p = t.position();
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * math::DEG2RAD;
  def.linearVelocity = ToB2(rb.pendingVelocity_);
  def.angularVelocity = rb.pendingAngular_ * math::DEG2RAD;
  def.gravityScale = rb.gravityScale_;
  def.linearDamping = std::max(0.0f, rb.linearDrag);
  def.fixedRotation = rb.freezeRotation;
  def.allowSleep = false;
  rb.body_ = world_.CreateBody(&def);
  rb.appliedType_ = rb.bodyType_;
  rb.appliedGravity_ = rb.gravityScale_;
  rb.appliedDrag_ = rb.linearDrag;
  rb.appliedFreezeRot_ = rb.freezeRotation;
  rb.inWorld_ = true;
  rb.massDirty_ = true;
  massPending_ = true;
  rb.stamp_.Record(t);
  rb.active_ = true;
}

// The colliders attached to `rb` let go of it, and of their fixtures (which
// exist only while it has a Box2D body, and go with that body); the next sync
// attaches them again.
void PhysicsSystem::ForgetBody(Rigidbody2D& rb) {
  for (Collider* c : rb.held_) {
    c->fixture_ = nullptr;
    c->attached_ = nullptr;
    c->resolved_ = false;
    unresolved_ = true;
    c->receiversValid_ = false;
    c->effectorStale_ = true;
  }
  rb.held_.clear();
}

void PhysicsSystem::DestroyBodyOf(Rigidbody2D& rb) {
  if (!rb.body_) return;
  ForgetBody(rb);  // Box2D deletes the body's fixtures with it
  Vec2 v = FromB2(rb.body_->GetLinearVelocity());
  world_.DestroyBody(rb.body_);
  rb.body_ = nullptr;
  rb.inWorld_ = false;
  rb.pendingVelocity_ = v;
}

void PhysicsSystem::ApplyBodySettings(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (!b) return;
  if (rb.bodyType_ != rb.appliedType_) {
    b->SetType(ToB2(rb.bodyType_));
    rb.appliedType_ = rb.bodyType_;
    rb.massDirty_ = true;
  }
  if (rb.gravityScale_ != rb.appliedGravity_) {
    b->SetGravityScale(rb.gravityScale_);
    rb.appliedGravity_ = rb.gravityScale_;
  }
  if (rb.linearDrag != rb.appliedDrag_) {
    b->SetLinearDamping(std::max(0.0f, rb.linearDrag));
    rb.appliedDrag_ = rb.linearDrag;
  }
  if (rb.freezeRotation != rb.appliedFreezeRot_) {
    b->SetFixedRotation(rb.freezeRotation);
    rb.appliedFreezeRot_ = rb.freezeRotation;
    rb.massDirty_ = true;
  }
  if (rb.mass != rb.appliedMass_) rb.massDirty_ = true;
  if (rb.massDirty_) ApplyMass(rb);
}

void PhysicsSystem::ApplyMass(Rigidbody2D& rb) {
  rb.massDirty_ = false;
  rb.appliedMass_ = rb.mass;
  b2Body* b = rb.body_;
  if (b->GetType() != b2_dynamicBody) return;
  float m = rb.mass;
  if (!(m > 0.0f) || !std::isfinite(m)) {
    if (!rb.massWarned_)
      Log::Warningf("Rigidbody2D on '{}': mass {} is not a positive number; using 1", rb.entity().name(), m);
    rb.massWarned_ = true;
    m = 1.0f;
  }
  // Let Box2D find the centre and the inertia of the solid shapes, then scale
  // them so that the mass is exactly the designer's.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  bool solid = false;
  for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) solid |= f->GetDensity() > 0.0f;
  if (solid && md.mass > 0.0f) {
    float c2 = b2Dot(md.center, md.center);
    float centralI = md.I - md.mass * c2;
    md.I = centralI * (m / md.mass) + m * c2;
  } else {
    md.center.SetZero();
    md.I = 0.0f;
  }
  md.mass = m;
  b->SetMassData(&md);
}

void PhysicsSystem::SyncBody(Rigidbody2D& rb, bool moved) {
  const Transform& t = rb.transform();
  PoseStamp::Result check = PoseStamp::Result::Same;
  if (moved || !rb.body_) {
    bool active = false;
    check = rb.stamp_.Check(t, &active);
    rb.active_ = active;
  }
  const bool want = rb.simulated && rb.active_;
  if (!rb.body_) {
    if (!want) return;
    CreateBody(rb);
    check = PoseStamp::Result::Same;
  }
  if (want != rb.inWorld_) {
    rb.body_->SetEnabled(want);
    rb.inWorld_ = want;
  }
  if (!want) return;
  ApplyBodySettings(rb);
  if (check == PoseStamp::Result::Same) return;
  MoveBodyToTransform(*rb.body_, t, check == PoseStamp::Result::Restructured);
  rb.stamp_.Record(t);
}

void PhysicsSystem::SyncCollider(Collider& c, bool moved) {
  Entity& e = c.entity();
  const Transform& t = e.transform();
  Rigidbody2D* rb = c.attached_;
  // A collider on a body depends on the chain below the body (and the scales
  // above); one with a static body of its own on the whole chain.
  PoseStamp& stamp = rb ? c.shapeStamp_ : c.ownStamp_;
  PoseStamp::Result check = PoseStamp::Result::Same;
  bool stampTaken = false;  // the stamp already holds the values now
  if (moved || !c.fixture_) {
    // Most colliders of a level never move: while the world pose of their
    // transform is the one last synchronised, the chain has not changed.
    const unsigned long long pose = t.poseStamp();
    if (c.fixture_ && stamp.valid() && pose == c.syncedPose_) {
      c.active_ = e.activeInHierarchy();
    } else if (c.fixture_ && c.enabled && e.activeInHierarchy()) {
      // It keeps its fixture and its body, so the stamp is recorded below:
      // compare and take the values in one walk.
      check = stamp.CheckAndTake(t, stampTaken);
      c.active_ = true;
      c.syncedPose_ = check == PoseStamp::Result::Same ? pose : 0;
    } else {
      bool active = false;
      check = stamp.Check(t, &active);
      c.active_ = active;
      c.syncedPose_ = check == PoseStamp::Result::Same ? pose : 0;
    }
  }
  if (!c.enabled || !c.active_) {
    DestroyFixture(c);
    return;
  }
  b2Body* body = nullptr;
  const Transform* bodyT = nullptr;
  if (rb) {
    if (!rb->body_) return;  // its body is not in the world (yet)
    body = rb->body_;
    bodyT = &rb->transform();
  } else {
    if (!c.ownBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      Vec3 p = t.position();
      def.position.Set(p.x, p.y);
      def.angle = t.rotation() * math::DEG2RAD;
      c.ownBody_ = world_.CreateBody(&def);
      check = PoseStamp::Result::Restructured;
    } else if (check != PoseStamp::Result::Same) {
      MoveBodyToTransform(*c.ownBody_, t, check == PoseStamp::Result::Restructured);
    }
    body = c.ownBody_;
    bodyT = &t;
  }

  // Layer: refilter the contacts, and have Box2D look for new pairs at once.
  if (e.layerVersion() != c.layerVersion_) {
    c.layerVersion_ = e.layerVersion();
    if (e.layer() != c.layer_) {
      c.layer_ = e.layer();
      if (c.fixture_) {
        c.fixture_->Refilter();
        body->SetTransform(body->GetPosition(), body->GetAngle());
      }
    }
  }

  // The effector is looked up again only when one came or went, the body
  // changed, or the one kept is about to go.
  if (!c.usedByEffector) {
    c.effector_ = nullptr;
    c.effectorStale_ = true;
  } else if (!EffectorCurrent(c)) {
    c.effector_ = e.GetComponent<PlatformEffector2D>();
    if (!c.effector_ && rb && rb->entityPtr() != &e) c.effector_ = rb->entity().GetComponent<PlatformEffector2D>();
    c.effectorStale_ = false;
  }

  const Vec2 size = c.sizeParam();
  const bool designChanged = !c.fixture_ || !DesignAsBuilt(c, size);
  if (!designChanged && check == PoseStamp::Result::Same) return;

  // The shape in body space.
  Vec3 ls = t.lossyScale();
  float sx = std::fabs(ls.x), sy = std::fabs(ls.y);
  float cx, cy, angle;
  if (bodyT == &t && ls.x == 1.0f && ls.y == 1.0f) {
    cx = c.offset.x;
    cy = c.offset.y;
    angle = 0.0f;
  } else {
    Vec3 center = t.TransformPoint(Vec3{c.offset.x, c.offset.y, 0});
    Vec3 bp = bodyT->position();
    float br = bodyT->rotation();
    Vec2 local = math::Rotate(Vec2{center.x - bp.x, center.y - bp.y}, -br);
    cx = local.x;
    cy = local.y;
    angle = (t.rotation() - br) * math::DEG2RAD;
  }
  float hx, hy;
  if (c.shape() == Collider::Shape::Box) {
    hx = std::fabs(size.x) * sx * 0.5f;
    hy = std::fabs(size.y) * sy * 0.5f;
  } else {
    hx = hy = std::fabs(size.x) * std::max(sx, sy);
  }
  if (hx < kMinExtent || hy < kMinExtent) {
    if (!c.sizeWarned_)
      Log::Warningf("{} on '{}': size ({}, {}) is too small for a collision shape; using at least {}", c.TypeName(),
                    e.name(), hx * 2, hy * 2, kMinExtent * 2);
    c.sizeWarned_ = true;
    hx = std::max(hx, kMinExtent);
    hy = std::max(hy, kMinExtent);
  }
  const bool shapeSame = c.fixture_ && c.isTrigger == c.builtTrigger_ && Near(cx, c.cx_) && Near(cy, c.cy_) &&
                         Near(angle, c.angle_) && Near(hx, c.hx_) && Near(hy, c.hy_);
  c.builtOffset_ = c.offset;
  c.builtSize_ = size;
  if (!stampTaken) stamp.Record(t, rb ? bodyT : nullptr);
  c.syncedPose_ = t.poseStamp();
  if (shapeSame) {
    if (c.friction != c.builtFriction_) c.fixture_->SetFriction(std::max(0.0f, c.friction));
    if (c.bounciness != c.builtBounciness_) c.fixture_->SetRestitution(std::max(0.0f, c.bounciness));
    c.builtFriction_ = c.friction;
    c.builtBounciness_ = c.bounciness;
    return;
  }
  c.cx_ = cx;
  c.cy_ = cy;
  c.angle_ = angle;
  c.hx_ = hx;
  c.hy_ = hy;
  BuildFixture(c, body);
}

void PhysicsSystem::BuildFixture(Collider& c, b2Body* body) {
  DestroyFixture(c);
  b2FixtureDef def;
  def.friction = std::max(0.0f, c.friction);
  def.restitution = std::max(0.0f, c.bounciness);
  def.isSensor = c.isTrigger;
  def.density = c.isTrigger ? 0.0f : 1.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  b2PolygonShape box;
  b2CircleShape circle;
  if (c.shape() == Collider::Shape::Box) {
    box.SetAsBox(c.hx_, c.hy_, {c.cx_, c.cy_}, c.angle_);
    def.shape = &box;
  } else {
    circle.m_p.Set(c.cx_, c.cy_);
    circle.m_radius = c.hx_;
    def.shape = &circle;
  }
  c.layer_ = c.entity().layer();
  c.layerVersion_ = c.entity().layerVersion();
  c.fixture_ = body->CreateFixture(&def);
  c.builtTrigger_ = c.isTrigger;
  c.builtFriction_ = c.friction;
  c.builtBounciness_ = c.bounciness;
  if (c.attached_) {
    c.attached_->massDirty_ = true;
    massPending_ = true;
  }
}

void PhysicsSystem::DestroyFixture(Collider& c) {
  if (!c.fixture_) return;
  c.fixture_->GetBody()->DestroyFixture(c.fixture_);
  c.fixture_ = nullptr;
  if (c.attached_) {
    c.attached_->massDirty_ = true;
    massPending_ = true;
  }
}

void PhysicsSystem::PreStep(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !rb->inWorld_) {
      rb->hasForce_ = false;
      rb->force_ = {};
      continue;
    }
    if (rb->hasForce_) {
      if (b->GetType() == b2_dynamicBody) b->ApplyForceToCenter(ToB2(rb->force_), true);
      rb->hasForce_ = false;
      rb->force_ = {};
    }
    if (rb->hasMove_) {
      rb->hasMove_ = false;
      if (b->GetType() == b2_kinematicBody && dt > 0) {
        b->SetLinearVelocity(ToB2((rb->moveTarget_ - FromB2(b->GetPosition())) / dt));
        rb->moving_ = true;
      }
    }
    const b2Vec2 p = b->GetPosition();
    if (rb->freezePositionX || rb->freezePositionY) {
      b2Vec2 v = b->GetLinearVelocity();
      if (rb->freezePositionX) v.x = 0;
      if (rb->freezePositionY) v.y = 0;
      b->SetLinearVelocity(v);
      rb->frozenX_ = p.x;
      rb->frozenY_ = p.y;
    }
    rb->preX_ = p.x;
    rb->preY_ = p.y;
    rb->preAngle_ = b->GetAngle();
    rb->stepVelocity_ = FromB2(b->GetLinearVelocity());
  }
}

void PhysicsSystem::PostStep() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !rb->inWorld_ || b->GetType() == b2_staticBody) continue;
    b2Vec2 p = b->GetPosition();
    const float a = b->GetAngle();
    bool fix = false;
    if (rb->moving_) {
      rb->moving_ = false;
      b->SetLinearVelocity({0, 0});
      p = ToB2(rb->moveTarget_);
      fix = true;
    }
    if (rb->freezePositionX || rb->freezePositionY) {
      b2Vec2 v = b->GetLinearVelocity();
      if (rb->freezePositionX) {
        v.x = 0;
        if (p.x != rb->frozenX_) { p.x = rb->frozenX_; fix = true; }
      }
      if (rb->freezePositionY) {
        v.y = 0;
        if (p.y != rb->frozenY_) { p.y = rb->frozenY_; fix = true; }
      }
      b->SetLinearVelocity(v);
    }
    if (fix && (p.x != b->GetPosition().x || p.y != b->GetPosition().y)) b->SetTransform(p, a);
    if (p.x == rb->preX_ && p.y == rb->preY_ && a == rb->preAngle_) continue;
    Transform& t = rb->transform();
    const bool rotate = !rb->freezeRotation && a != rb->preAngle_;
    if (!t.parent()) {
      t.SetLocalPosition({p.x, p.y, t.localPosition().z});
      if (rotate) t.SetLocalRotation(a * math::RAD2DEG);
    } else {
      t.SetPosition({p.x, p.y, t.position().z});
      if (rotate) t.SetRotation(a * math::RAD2DEG);
    }
    rb->stamp_.Record(t);
  }
}

// ---------------------------------------------------------------- reports

void PhysicsSystem::CollectReports() {
  current_.clear();
  for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    if (!sensor && !c->IsEnabled()) continue;  // let through by an effector
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    if (!a || !b) continue;
    PairReport& r = current_.emplace_back();
    r.key = PairKey(a->id_, b->id_, sensor);
    r.a = a;
    r.b = b;
    r.sensor = sensor;
    r.pointCount = 0;
    r.velA = fa->GetBody()->GetLinearVelocity();
    r.velB = fb->GetBody()->GetLinearVelocity();
    if (!sensor) {
      contacts_->EnterVelocities(c, r.velA, r.velB);
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      r.pointCount = c->GetManifold()->pointCount;
      r.normal = wm.normal;
      for (int i = 0; i < r.pointCount; ++i) {
        r.points[i] = wm.points[i];
        r.separations[i] = wm.separations[i];
      }
    }
  }
  CollectKinematicReports();
  std::sort(current_.begin(), current_.end(), [](const PairReport& x, const PairReport& y) { return x.key < y.key; });
  // Two kinematic bodies that both want full contacts find their pair twice.
  current_.erase(std::unique(current_.begin(), current_.end(),
                             [](const PairReport& x, const PairReport& y) { return x.key == y.key; }),
                 current_.end());
}

namespace {
// The touching test and manifold Box2D's own contacts use for these shapes.
// The manifold's normal points from A to B; A is the polygon of a mixed pair.
bool Touches(b2Fixture* fa, b2Fixture* fb, bool sensor, b2Manifold& m) {
  const b2Shape* sa = fa->GetShape();
  const b2Shape* sb = fb->GetShape();
  const b2Transform& xa = fa->GetBody()->GetTransform();
  const b2Transform& xb = fb->GetBody()->GetTransform();
  if (sensor) return b2TestOverlap(sa, 0, sb, 0, xa, xb);
  m.pointCount = 0;
  const bool polyA = sa->GetType() == b2Shape::e_polygon, polyB = sb->GetType() == b2Shape::e_polygon;
  const bool circleA = sa->GetType() == b2Shape::e_circle, circleB = sb->GetType() == b2Shape::e_circle;
  if (polyA && polyB)
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2PolygonShape*>(sb), xb);
  else if (polyA && circleB)
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(sa), xa, static_cast<const b2CircleShape*>(sb),
                              xb);
  else if (circleA && circleB)
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(sa), xa, static_cast<const b2CircleShape*>(sb), xb);
  return m.pointCount > 0;
}

// Whether the centre of a's shape lies inside b's shape by more than `margin`.
// Then the two overlap beyond any rounding of the distance test, which need
// not run (a lift inside the sensor area around its shaft, every step).
bool CentreDeepInside(const b2Fixture* a, const b2Fixture* b, float margin) {
  const b2Shape* sa = a->GetShape();
  b2Vec2 centre;
  if (sa->GetType() == b2Shape::e_circle) centre = static_cast<const b2CircleShape*>(sa)->m_p;
  else if (sa->GetType() == b2Shape::e_polygon) centre = static_cast<const b2PolygonShape*>(sa)->m_centroid;
  else return false;
  const b2Vec2 p = b2MulT(b->GetBody()->GetTransform(), b2Mul(a->GetBody()->GetTransform(), centre));
  const b2Shape* sb = b->GetShape();
  if (sb->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(sb);
    const float r = c->m_radius - margin;
    return r > 0 && b2DistanceSquared(p, c->m_p) < r * r;
  }
  if (sb->GetType() != b2Shape::e_polygon) return false;
  const auto* poly = static_cast<const b2PolygonShape*>(sb);
  for (int32 i = 0; i < poly->m_count; ++i)
    if (b2Dot(poly->m_normals[i], p - poly->m_vertices[i]) > -margin) return false;
  return true;
}
}  // namespace

// Box2D makes contacts only where one of the two bodies is dynamic. A
// kinematic body with useFullKinematicContacts still learns what it touches:
// its pairs with static and kinematic bodies are found here with the same
// shape tests Box2D uses, and reported like any other pair. Nothing is solved,
// so nothing pushes anything.
void PhysicsSystem::CollectKinematicReports() {
  // One broad-phase query a body, over the box around all its fixtures; each
  // fixture then takes the proxies whose box meets its own, in the order a
  // query of its own would have found them (a smaller box only prunes the
  // same walk of the tree).
  const b2BroadPhase& broad = world_.GetContactManager().m_broadPhase;
  struct Query {
    const b2BroadPhase* broad;
    std::vector<Found>* found;
    bool QueryCallback(int32 proxyId) {
      auto* proxy = static_cast<b2FixtureProxy*>(broad->GetUserData(proxyId));
      found->push_back({proxy->fixture, broad->GetFatAABB(proxyId)});
      return true;
    }
  } q{&broad, &kinematicScratch_};
  std::vector<uint64_t> nextThrough;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* body = rb->body_;
    if (!rb->useFullKinematicContacts || !body || !rb->inWorld_ || body->GetType() != b2_kinematicBody) continue;
    b2Fixture* first = body->GetFixtureList();
    if (!first) continue;
    b2AABB all = first->GetAABB(0);
    for (b2Fixture* own = first->GetNext(); own; own = own->GetNext()) all.Combine(own->GetAABB(0));
    kinematicScratch_.clear();
    broad.Query(&q, all);
    for (b2Fixture* own = first; own; own = own->GetNext()) {
      Collider* self = ColliderOf(own);
      if (!self) continue;
      const b2AABB& ownBox = own->GetAABB(0);
      // Sensors touch only where the shapes overlap: a gap between the
      // shapes' boxes (wider than any rounding of the distance test) rules
      // that out without the test.
      b2AABB near = ownBox;
      near.lowerBound -= b2Vec2(b2_linearSlop, b2_linearSlop);
      near.upperBound += b2Vec2(b2_linearSlop, b2_linearSlop);
      for (const Found& found : kinematicScratch_) {
        if (!b2TestOverlap(ownBox, found.fat)) continue;
        b2Fixture* theirs = found.fixture;
        b2Body* otherBody = theirs->GetBody();
        if (otherBody == body || otherBody->GetType() == b2_dynamicBody) continue;  // Box2D reports those
        Collider* other = ColliderOf(theirs);
        if (!other || !PhysicsSettings::Active().Collides(self->layer_, other->layer_)) continue;
        const bool sensor = own->IsSensor() || theirs->IsSensor();
        if (sensor && !b2TestOverlap(near, theirs->GetAABB(0))) continue;
        // A mixed pair is tested with the polygon first.
        const bool ownFirst = own->GetShape()->GetType() == b2Shape::e_polygon ||
                              theirs->GetShape()->GetType() != b2Shape::e_polygon;
        b2Fixture* fa = ownFirst ? own : theirs;
        b2Fixture* fb = ownFirst ? theirs : own;
        b2Manifold m;
        const bool surely = sensor && (CentreDeepInside(own, theirs, b2_linearSlop) ||
                                       CentreDeepInside(theirs, own, b2_linearSlop));
        if (!surely && !Touches(fa, fb, sensor, m)) continue;
        Collider* ca = ColliderOf(fa);
        Collider* cb = ColliderOf(fb);
        const uint64_t key = PairKey(ca->id_, cb->id_, sensor);
        b2WorldManifold wm;
        if (!sensor) {
          wm.Initialize(&m, fa->GetBody()->GetTransform(), fa->GetShape()->m_radius, fb->GetBody()->GetTransform(),
                        fb->GetShape()->m_radius);
          // A one-way surface lets the pair through as it would let a dynamic
          // body through, and keeps doing so until the two separate.
          const bool through = (ca->usedByEffector && LetsThrough(*ca, *cb, wm.normal)) ||
                               (cb->usedByEffector && LetsThrough(*cb, *ca, -wm.normal)) ||
                               std::binary_search(kinematicThrough_.begin(), kinematicThrough_.end(), key);
          if (through) {
            nextThrough.push_back(key);
            continue;
          }
        }
        PairReport& r = current_.emplace_back();
        r.a = ca;
        r.b = cb;
        r.key = key;
        r.sensor = sensor;
        r.pointCount = 0;
        // Static colliders without a Rigidbody2D never move.
        r.velA = r.a->attached_ ? ToB2(r.a->attached_->stepVelocity_) : b2Vec2_zero;
        r.velB = r.b->attached_ ? ToB2(r.b->attached_->stepVelocity_) : b2Vec2_zero;
        if (!sensor) {
          r.pointCount = m.pointCount;
          r.normal = wm.normal;
          for (int i = 0; i < r.pointCount; ++i) {
            r.points[i] = wm.points[i];
            r.separations[i] = wm.separations[i];
          }
        }
      }
    }
  }
  std::sort(nextThrough.begin(), nextThrough.end());
  kinematicThrough_ = std::move(nextThrough);
}

void PhysicsSystem::Dispatch() {
  // Both lists are sorted by key: one merge gives Enter, Stay and Exit in a
  // stable order. Hooks may change the world; the lists are not touched by
  // that (they hold no Box2D pointers).
  size_t i = 0, j = 0;
  while (i < current_.size() || j < previous_.size()) {
    if (j < previous_.size() && !previous_[j].a) {  // dropped with its collider
      ++j;
      continue;
    }
    if (j >= previous_.size() || (i < current_.size() && current_[i].key < previous_[j].key)) {
      DispatchPair(current_[i++], Phase::Enter);
    } else if (i >= current_.size() || previous_[j].key < current_[i].key) {
      DispatchPair(previous_[j++], Phase::Exit);
    } else {
      DispatchPair(current_[i++], Phase::Stay);
      ++j;
    }
  }
  std::swap(previous_, current_);
  current_.clear();
  pairsIndexed_ = false;
  pairsOf_.clear();
  dropsSinceStep_ = 0;
}

void PhysicsSystem::DispatchPair(const PairReport& p, Phase phase) {
  DispatchSide(p, phase, true);
  DispatchSide(p, phase, false);
}

void PhysicsSystem::DispatchSide(const PairReport& p, Phase phase, bool receiverIsA) {
  Collider& self = receiverIsA ? *p.a : *p.b;
  Collider& other = receiverIsA ? *p.b : *p.a;
  const auto& receivers = self.receiversValid_ ? self.receivers_ : Receivers(self);
  if (receivers.empty()) return;
  if (p.sensor) {
    for (size_t k = 0; k < receivers.size(); ++k) {
      Behaviour* b = receivers[k];
      if (!b->entity().activeInHierarchy()) continue;
      switch (phase) {
        case Phase::Enter: scene_->Invoke(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
        case Phase::Stay: scene_->Invoke(*b, "OnTriggerStay", [&] { b->OnTriggerStay(other); }); break;
        case Phase::Exit: scene_->Invoke(*b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
      }
    }
    return;
  }
  Collision& col = scratch_;
  col.collider = &other;
  col.otherCollider = &self;
  col.entity = other.entityPtr();
  col.rigidbody = other.attached_;
  col.contacts.clear();
  if (phase != Phase::Exit) {
    // The manifold normal points from A to B; the receiver sees it pointing
    // from the other body into itself.
    const Vec2 n = receiverIsA ? -FromB2(p.normal) : FromB2(p.normal);
    for (int k = 0; k < p.pointCount; ++k) col.contacts.push_back({FromB2(p.points[k]), n, p.separations[k]});
  }
  const b2Vec2 rel = receiverIsA ? p.velB - p.velA : p.velA - p.velB;
  col.relativeVelocity = FromB2(rel);
  for (size_t k = 0; k < receivers.size(); ++k) {
    Behaviour* b = receivers[k];
    if (!b->entity().activeInHierarchy()) continue;
    switch (phase) {
      case Phase::Enter: scene_->Invoke(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(col); }); break;
      case Phase::Stay: scene_->Invoke(*b, "OnCollisionStay", [&] { b->OnCollisionStay(col); }); break;
      case Phase::Exit: scene_->Invoke(*b, "OnCollisionExit", [&] { b->OnCollisionExit(col); }); break;
    }
  }
}

void PhysicsSystem::DropPairsOf(Collider& c, bool sendExits) {
  // A dropped pair keeps its place with its colliders cleared (the merge of
  // the next dispatch passes over it), so each drop costs only the search.
  // After a few drops since the last step the pairs are indexed by collider.
  std::vector<PairReport> broken;
  auto drop = [&](PairReport& p) {
    broken.push_back(p);
    p.a = p.b = nullptr;
  };
  if (!pairsIndexed_ && ++dropsSinceStep_ > 8) {
    pairsOf_.clear();
    for (uint32_t k = 0; k < previous_.size(); ++k)
      if (previous_[k].a) {
        pairsOf_.push_back({previous_[k].a, k});
        if (previous_[k].b != previous_[k].a) pairsOf_.push_back({previous_[k].b, k});
      }
    std::sort(pairsOf_.begin(), pairsOf_.end(), [](const PairPlace& x, const PairPlace& y) {
      return x.collider != y.collider ? std::less<>()(x.collider, y.collider) : x.index < y.index;
    });
    pairsIndexed_ = true;
  }
  if (pairsIndexed_) {
    auto it = std::lower_bound(pairsOf_.begin(), pairsOf_.end(), &c, [](const PairPlace& x, const Collider* k) {
      return std::less<>()(x.collider, k);
    });
    for (; it != pairsOf_.end() && it->collider == &c; ++it) {  // ascending: the order of previous_
      PairReport& p = previous_[it->index];
      if (p.a == &c || p.b == &c) drop(p);
    }
  } else {
    for (PairReport& p : previous_)
      if (p.a == &c || p.b == &c) drop(p);
  }
  if (!sendExits || clearing_) return;
  // The collider is going away: the side that stays learns that the pair ended.
  for (const PairReport& p : broken) {
    const bool survivorIsA = p.b == &c;
    Collider& survivor = survivorIsA ? *p.a : *p.b;
    if (survivor.entity().pendingDestroy()) continue;
    DispatchSide(p, Phase::Exit, survivorIsA);
  }
}

const std::vector<Behaviour*>& PhysicsSystem::Receivers(Collider& c) {
  if (!c.receiversValid_) {
    c.receivers_.clear();
    auto add = [&](const Entity& e) {
      for (auto& comp : e.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) c.receivers_.push_back(b);
    };
    add(c.entity());
    if (c.attached_ && c.attached_->entityPtr() != c.entityPtr()) add(c.attached_->entity());
    c.receiversValid_ = true;
  }
  return c.receivers_;
}

// ---------------------------------------------------------------- queries

Collider* PhysicsSystem::OverlapPoint(Vec2 point, int layerMask) const {
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    Collider* best = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider* c = ColliderOf(f);
      if (!c || !(mask & (1u << c->entity().layer()))) return true;
      if (best && best->id_ < c->id_) return true;
      if (f->TestPoint(p)) best = c;
      return true;
    }
  } q;
  q.p = ToB2(point);
  q.mask = static_cast<uint32_t>(layerMask);
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  world_.QueryAABB(&q, box);
  return q.best;
}

Collider* PhysicsSystem::OverlapStatic(const Entity& entity, float tolerance) {
  Sync();
  // The entity's solid fixtures, each shrunk by the tolerance so that shapes
  // resting against each other (within Box2D's skin) do not count.
  struct Probe {
    const Collider* collider;
    b2PolygonShape polygon;
    b2CircleShape circle;
    bool isCircle = false;
    const b2Shape* shape() const { return isCircle ? static_cast<const b2Shape*>(&circle) : &polygon; }
    b2Transform xf;
    b2AABB box;
  };
  std::vector<Probe> probes;
  for (Collider* c : colliders_) {
    if (!c->fixture_ || c->fixture_->IsSensor() || !c->enabled) continue;
    const Entity* e = &c->entity();
    while (e && e != &entity) e = e->transform().parent() ? &e->transform().parent()->entity() : nullptr;
    if (!e) continue;
    Probe p;
    p.collider = c;
    const b2Shape* src = c->fixture_->GetShape();
    if (src->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(src);
      b2Vec2 v[b2_maxPolygonVertices];
      for (int i = 0; i < poly->m_count; ++i) {
        b2Vec2 d = poly->m_vertices[i] - poly->m_centroid;
        const float len = d.Length();
        const float cut = std::min(tolerance, len * 0.5f);
        v[i] = len > 0 ? poly->m_vertices[i] - (cut / len) * d : poly->m_vertices[i];
      }
      p.polygon.Set(v, poly->m_count);
      p.polygon.m_radius = 0;
    } else if (src->GetType() == b2Shape::e_circle) {
      const auto* circle = static_cast<const b2CircleShape*>(src);
      p.circle.m_p = circle->m_p;
      p.circle.m_radius = std::max(circle->m_radius - tolerance, circle->m_radius * 0.5f);
      p.isCircle = true;
    } else {
      continue;
    }
    p.xf = c->fixture_->GetBody()->GetTransform();
    p.shape()->ComputeAABB(&p.box, p.xf, 0);
    probes.push_back(p);
  }

  struct Query final : b2QueryCallback {
    PhysicsContacts* filter;
    b2Fixture* own;
    const Probe* probe;
    Collider* best = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider* c = ColliderOf(f);
      if (!c || f->IsSensor() || c->usedByEffector || f->GetBody()->GetType() != b2_staticBody) return true;
      if (!filter->ShouldCollide(own, f)) return true;
      if (best && best->id_ < c->id_) return true;
      if (b2TestOverlap(probe->shape(), 0, f->GetShape(), 0, probe->xf, f->GetBody()->GetTransform())) best = c;
      return true;
    }
  };
  Collider* found = nullptr;
  for (const Probe& p : probes) {
    Query q;
    q.filter = contacts_.get();
    q.own = p.collider->fixture_;
    q.probe = &p;
    world_.QueryAABB(&q, p.box);
    if (q.best && (!found || q.best->id_ < found->id_)) found = q.best;
  }
  return found;
}

RaycastHit2D PhysicsSystem::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) const {
  RaycastHit2D hit;
  Vec2 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0.0f || !(distance > 0.0f)) return hit;
  distance = std::min(distance, 1e5f);
  struct Cast final : b2RayCastCallback {
    uint32_t mask;
    Collider* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& pt, const b2Vec2& n, float frac) override {
      Collider* c = ColliderOf(f);
      if (!c || f->IsSensor() || !(mask & (1u << c->entity().layer()))) return -1;  // ignore, go on
      best = c;
      point = pt;
      normal = n;
      fraction = frac;
      return frac;  // only nearer hits from now on
    }
  } cast;
  cast.mask = static_cast<uint32_t>(layerMask);
  b2Vec2 p1 = ToB2(origin), p2 = ToB2(origin + dir * distance);
  world_.RayCast(&cast, p1, p2);
  if (!cast.best) return hit;
  hit.collider = cast.best;
  hit.point = FromB2(cast.point);
  hit.normal = FromB2(cast.normal);
  hit.distance = cast.fraction * distance;
  return hit;
}

}  // namespace engine
