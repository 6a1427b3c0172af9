/*
 * Shared fixture for the physics tests. GoogleTest builds a new fixture, and so a new Runtime and
 * scene, for each test; SetUp adds the physics system to it. A test then places entities with the
 * builder helpers, advances time with Step, and checks positions or the reports that a Recorder
 * logged on an entity. Attach the Recorder before the steps that matter, since it holds only
 * callbacks received after it was added.
 */
#pragma once
// A runtime with a physics world and helpers to build bodies in code.
// rt.Frame(0.02f) is exactly one physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

/// Records every contact and sensor report it receives.
class Recorder : public Behaviour {
 public:
  struct Event {
    std::string kind;   // "Enter", "Stay", "Exit", "TriggerEnter", ...
    std::string other;  // the other entity's name
    // Trigger reports leave this at its default, as does a collision without contact points.
    Vec2 normal;        // first contact normal (collisions with contacts)
    int points = 0;
    Vec2 relativeVelocity{};
  };
  std::vector<Event> events;

  void OnCollisionEnter(const Collision& c) override { Add("Enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("Stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("Exit", c); }
  void OnTriggerEnter(Collider& o) override { events.push_back({"TriggerEnter", o.entity().name(), {}, 0}); }
  void OnTriggerStay(Collider& o) override { events.push_back({"TriggerStay", o.entity().name(), {}, 0}); }
  void OnTriggerExit(Collider& o) override { events.push_back({"TriggerExit", o.entity().name(), {}, 0}); }

  // An empty other matches every partner, so Count("Enter") totals all of them; entities that
  // share a name are counted together.
  int Count(const std::string& kind, const std::string& other = "") const {
    int n = 0;
    for (auto& e : events)
      if (e.kind == kind && (other.empty() || e.other == other)) ++n;
    return n;
  }
  // The result points into events, so a report recorded later may reallocate the vector and leave
  // it dangling. Use it before the next Step.
  const Event* First(const std::string& kind, const std::string& other = "") const {
    for (auto& e : events)
      if (e.kind == kind && (other.empty() || e.other == other)) return &e;
    return nullptr;
  }

 private:
  void Add(const char* kind, const Collision& c) {
    Event e{kind, c.entity->name(), {}, c.contactCount(), c.relativeVelocity};
    // front() on an empty vector is undefined, hence the check.
    if (!c.contacts.empty()) e.normal = c.contacts.front().normal;
    events.push_back(e);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // Settings, gravity and console logging are global and outlive the fixture, so each test starts
  // by setting them to known values.
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    PhysicsSettings::ResetToDefaults();
    Physics2D::gravity = {0.0f, -9.81f};
    RegisterPhysicsComponents();
    physics = &AddPhysicsSystem(rt.scene());
  }
  void TearDown() override {
    PhysicsSettings::ResetToDefaults();
    Log::SetConsoleEnabled(true);
  }

  Scene& scene() { return rt.scene(); }
  // Step(60) covers 1.2 s, in which an unhindered body at speed 6 travels 7.2 units.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) rt.Frame(0.02f);
  }

  /// A static box collider without a body.
  Entity& StaticBox(const std::string& name, Vec2 pos, Vec2 size, const char* layer = "Default") {
    Entity& e = scene().CreateEntity(name);
    e.transform().SetPosition(pos);
    e.SetLayer(LayerMask::NameToLayer(layer));
    e.AddComponent<BoxCollider2D>().size = size;
    return e;
  }
  /// A body of the given type with a box (or circle when radius > 0).
  Entity& Body(const std::string& name, Vec2 pos, BodyType type, Vec2 size, float radius = 0,
               const char* layer = "Default") {
    Entity& e = scene().CreateEntity(name);
    e.transform().SetPosition(pos);
    e.SetLayer(LayerMask::NameToLayer(layer));
    auto& rb = e.AddComponent<Rigidbody2D>();
    rb.SetBodyType(type);
    // Bodies stay upright, so a box keeps its axis-aligned faces when it hits something off
    // centre.
    rb.freezeRotation = true;
    // A positive radius wins and size is then ignored, so circle callers pass {} for it.
    if (radius > 0) e.AddComponent<CircleCollider2D>().radius = radius;
    else e.AddComponent<BoxCollider2D>().size = size;
    return e;
  }
  // Asking twice for the same entity returns the same log.
  static Recorder& Rec(Entity& e) {
    if (auto* r = e.GetComponent<Recorder>()) return *r;
    return e.AddComponent<Recorder>();
  }
  static Vec2 Pos(Entity& e) { return e.transform().position().xy(); }

  Runtime rt;
  PhysicsSystem* physics = nullptr;
};

}  // namespace physics_test
