// The foot-point ground test that remembers the collider it last found: its
// answer must be the physics world's point query's after every kind of change
// to that collider (moved, another layer, switched off, out of the simulation,
// deactivated, destroyed), also before the next step has brought the world up
// to date.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/GroundProbe.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;

// Makes a box 2 wide and 1 high around the centre, on the Ground layer. Centred on x = 0 it
// reaches from -1 to 1, centred on 1.5 from 0.5 to 2.5. The dynamic kind has no gravity, so it
// does not fall away from the tested points.
engine::Entity& Box(engine::Scene& scene, const char* name, Vec2 centre, bool dynamic = false) {
  engine::Entity& e = scene.CreateEntity(name);
  e.SetLayer(engine::LayerMask::NameToLayer("Ground"));
  e.transform().SetPosition({centre.x, centre.y, 0});
  if (dynamic) {
    auto& body = e.AddComponent<engine::Rigidbody2D>();
    body.SetGravityScale(0);
  }
  e.AddComponent<engine::BoxCollider2D>().size = {2, 1};
  return e;
}

TEST(GroundProbeTest, AnswersAsTheWorldsPointQueryWhateverHappensToTheColliderItRemembers) {
  test::Harness h;
  engine::Scene& scene = h.scene();
  const int ground = 1 << engine::LayerMask::NameToLayer("Ground");
  const int other = 1 << engine::LayerMask::NameToLayer("Enemy");
  // If both names gave the same layer, the cases about a wrong layer would prove nothing.
  ASSERT_NE(ground, other);
  engine::Entity& a = Box(scene, "A", {0, 0});
  engine::Entity& b = Box(scene, "B", {1.5f, 0}, true);  // overlaps A from x = 0.5 to 1
  h.Step();

  // One probe serves all the cases, so what it remembers from one is carried into the next. The
  // order of the rows is therefore part of the test, and the row that destroys A has to stay last
  // because earlier ones still use it.
  game::GroundProbe probe;
  struct Case {
    std::string what;
    std::function<void()> change;  // then the probe is asked before and after a step
    Vec2 point;
    int mask;
    // The two differ where a change waits for the step: a collider switched off is still found
    // before it and gone after it. A change of layer counts at once, so its rows hold the same
    // value twice.
    bool before, after;
  };
  const Case cases[] = {
      {"inside A", [] {}, {0, 0}, ground, true, true},
      {"inside A, not on a wanted layer", [] {}, {0, 0}, other, false, false},
      {"inside both", [] {}, {0.8f, 0}, ground, true, true},
      {"inside B only", [] {}, {2.2f, 0}, ground, true, true},
      {"nowhere", [] {}, {5, 0}, ground, false, false},
      {"B moved away (the world sees it at the step)", [&] { b.transform().SetPosition({20, 0, 0}); }, {2.2f, 0},
       ground, true, false},
      {"B taken out of the simulation", [&] { b.transform().SetPosition({1.5f, 0, 0}); h.Step();
                                              // The step just before this lets the world see B
                                              // back at 1.5. Without it the point query would
                                              // still miss B, and the expected hit before the next
                                              // step would fail.
                                              b.GetComponent<engine::Rigidbody2D>()->simulated = false; },
       {2.2f, 0}, ground, true, false},
      {"inside A again", [] {}, {0, 0}, ground, true, true},
      {"A on another layer", [&] { a.SetLayer(engine::LayerMask::NameToLayer("Enemy")); }, {0, 0}, ground, false,
       false},
      {"A back on the ground layer", [&] { a.SetLayer(engine::LayerMask::NameToLayer("Ground")); }, {0, 0}, ground,
       true, true},
      {"A's collider switched off", [&] { a.GetComponent<engine::BoxCollider2D>()->enabled = false; }, {0, 0},
       ground, true, false},
      {"A's collider on again", [&] { a.GetComponent<engine::BoxCollider2D>()->enabled = true; }, {0, 0}, ground,
       false, true},
      {"A deactivated", [&] { a.SetActive(false); }, {0, 0}, ground, true, false},
      {"A active again", [&] { a.SetActive(true); }, {0, 0}, ground, false, true},
      {"A destroyed", [&] { scene.Destroy(&a); }, {0, 0}, ground, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    for (bool afterStep : {false, true}) {
      if (afterStep) h.Step();
      // The world is asked in the same state as the probe and serves as the reference. Its answer
      // is then held against the table as well, so the two cannot agree on a wrong result
      // unnoticed.
      const bool world = engine::Physics2D::OverlapPoint(scene, c.point, c.mask) != nullptr;
      EXPECT_EQ(probe.Overlaps(scene, c.point, c.mask), world) << (afterStep ? "after" : "before") << " the step";
      EXPECT_EQ(world, afterStep ? c.after : c.before) << (afterStep ? "after" : "before") << " the step";
    }
  }
}

}  // namespace
