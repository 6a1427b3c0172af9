// Contact and sensor reports: who receives them, when, and the normal each
// receiver sees.
#include <cmath>
#include <stdexcept>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// Checks what collision and sensor hooks deliver to each side of a contact: how often they are
// called, with which normal and relative velocity, and what happens when a hook destroys an entity
// or throws. Scenes are built from the fixture's helpers, recorders attached to entities keep the
// reports, and Step moves physics on before the records are compared. A recorder has to be
// attached before the steps whose reports it should hold. The normals run as one parameterised
// test per table row.
struct NormalCase {
  const char* name;
  Vec2 moverPos;
  Vec2 moverVelocity;
  float moverGravity;
  float moverRadius;     // 0: a unit box
  BodyType targetType;   // the body hit
  Vec2 moverNormal;      // what the mover receives
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside NormalCase.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }

class ReceiverNormal : public PhysicsTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(ReceiverNormal, PointsFromTheOtherBodyIntoTheReceiver) {
  const NormalCase& c = GetParam();
  Entity& target = Body("Target", {0, 0}, c.targetType, {2, 1});
  // Without gravity a dynamic target waits in place until it is hit, like the static and kinematic
  // ones.
  target.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Entity& mover = Body("Mover", c.moverPos, BodyType::Dynamic, {1, 1}, c.moverRadius);
  mover.GetComponent<Rigidbody2D>()->SetGravityScale(c.moverGravity);
  mover.GetComponent<Rigidbody2D>()->SetVelocity(c.moverVelocity);
  Recorder& mr = Rec(mover);
  Recorder& tr = Rec(target);
  // Ends with the first contact; 60 steps is only the limit. The box running right has a gap of
  // 1.5 to cover at 6 units a second, about 13 steps of 0.02 s.
  for (int i = 0; i < 60 && !mr.First("Enter"); ++i) Step();
  ASSERT_NE(mr.First("Enter", "Target"), nullptr) << c.name;
  ASSERT_NE(tr.First("Enter", "Mover"), nullptr) << c.name;
  EXPECT_GE(mr.First("Enter")->points, 1);
  EXPECT_TRUE(mr.First("Enter")->normal == c.moverNormal)
      << c.name << ": mover got (" << mr.First("Enter")->normal.x << ", " << mr.First("Enter")->normal.y << ")";
  // The two sides get opposite normals: a box landing on the target receives (0, 1), the target
  // (0, -1).
  EXPECT_TRUE(tr.First("Enter")->normal == -c.moverNormal)
      << c.name << ": target got (" << tr.First("Enter")->normal.x << ", " << tr.First("Enter")->normal.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ReceiverNormal,
    ::testing::Values(NormalCase{"box lands on static box", {0, 2}, {0, 0}, 1, 0, BodyType::Static, {0, 1}},
                      NormalCase{"circle lands on static box", {0, 2}, {0, 0}, 1, 0.5f, BodyType::Static, {0, 1}},
                      NormalCase{"box lands on a dynamic body", {0, 2}, {0, 0}, 1, 0, BodyType::Dynamic, {0, 1}},
                      NormalCase{"box rises into a box", {0, -2}, {0, 8}, 0, 0, BodyType::Static, {0, -1}},
                      NormalCase{"box runs into a wall on its right", {-3, 0}, {6, 0}, 0, 0, BodyType::Kinematic, {-1, 0}},
                      NormalCase{"circle runs into a wall on its left", {3, 0}, {-6, 0}, 0, 0.5f, BodyType::Static, {1, 0}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "box rises into a box"
      // becomes "box_rises_into_a_box". Names must also stay distinct after this change.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// Each side sees the other body's velocity minus its own, as the contact began;
// a static body counts as standing still.
TEST_F(PhysicsTest, EachSideSeesTheOthersVelocityRelativeToItsOwn) {
  Entity& left = Body("Left", {-3, 0}, BodyType::Dynamic, {1, 1});
  Entity& right = Body("Right", {3, 0}, BodyType::Dynamic, {1, 1});
  Entity& wall = StaticBox("Wall", {0, -4}, {4, 1});
  Entity& faller = Body("Faller", {0, -1.5f}, BodyType::Dynamic, {1, 1});
  for (Entity* e : {&left, &right, &faller}) e->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  left.GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
  right.GetComponent<Rigidbody2D>()->SetVelocity({-2, 1});
  faller.GetComponent<Rigidbody2D>()->SetVelocity({1, -5});
  Recorder& lr = Rec(left);
  Recorder& rr = Rec(right);
  Recorder& fr = Rec(faller);
  Recorder& wr = Rec(wall);
  // The pairs meet at different times: the faller covers 1.5 units at speed 5 in about 15 steps,
  // while left and right close a gap of 5 at speed 8 in about 31.
  for (int i = 0; i < 60 && !(lr.First("Enter", "Right") && fr.First("Enter", "Wall")); ++i) Step();
  ASSERT_NE(lr.First("Enter", "Right"), nullptr);
  ASSERT_NE(rr.First("Enter", "Left"), nullptr);
  ASSERT_NE(fr.First("Enter", "Wall"), nullptr);
  ASSERT_NE(wr.First("Enter", "Faller"), nullptr);
  auto near = [](Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; };
  // The other's velocity minus one's own: left sees (-2, 1) - (6, 0) = (-8, 1), and right sees the
  // negation.
  const Vec2 l = lr.First("Enter", "Right")->relativeVelocity, r = rr.First("Enter", "Left")->relativeVelocity;
  EXPECT_TRUE(near(l, {-8, 1})) << "left sees (" << l.x << ", " << l.y << ")";
  EXPECT_TRUE(near(r, {8, -1})) << "right sees (" << r.x << ", " << r.y << ")";
  // The wall counts as (0, 0), so the faller sees (0, 0) - (1, -5) = (-1, 5).
  const Vec2 f = fr.First("Enter", "Wall")->relativeVelocity, w = wr.First("Enter", "Faller")->relativeVelocity;
  EXPECT_TRUE(near(f, {-1, 5})) << "the faller sees (" << f.x << ", " << f.y << ")";
  EXPECT_TRUE(near(w, {1, -5})) << "the wall sees (" << w.x << ", " << w.y << ")";
}

TEST_F(PhysicsTest, EnterOnceThenStayEveryStepThenExitOnce) {
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1});
  // The resting height is 0.5 + 0.5 = 1.0, so the box first falls 0.2 and the contact begins some
  // steps in.
  Entity& box = Body("Box", {0, 1.2f}, BodyType::Dynamic, {1, 1});
  Recorder& br = Rec(box);
  Recorder& gr = Rec(ground);
  int enterStep = -1;
  // Stops right after the step that brought Enter, so the ten steps that follow must give exactly
  // ten Stay reports.
  for (int i = 0; i < 50 && enterStep < 0; ++i) {
    Step();
    if (br.Count("Enter")) enterStep = i;
  }
  ASSERT_GE(enterStep, 0);
  EXPECT_EQ(br.Count("Stay"), 0) << "no Stay in the step the contact began";
  Step(10);
  EXPECT_EQ(br.Count("Enter"), 1);
  EXPECT_EQ(gr.Count("Enter"), 1);
  EXPECT_EQ(br.Count("Stay"), 10);
  EXPECT_EQ(gr.Count("Stay"), 10);
  EXPECT_EQ(br.Count("Exit"), 0);

  // Moved away by game code: the pair ends in the next step.
  box.transform().SetPosition(Vec3{0, 5, 0});
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 1);
  EXPECT_EQ(gr.Count("Exit", "Box"), 1);
  // The box is still far above the ground after these steps, so neither a second Exit nor a new
  // contact may show up.
  Step(3);
  EXPECT_EQ(br.Count("Exit"), 1);
  EXPECT_EQ(br.Count("Stay"), 10);
}

TEST_F(PhysicsTest, SensorsReportToBothSidesAndReachTheBodyHolder) {
  // A kinematic "Enemy" with a sensor child "Detector": the parent holds the body.
  Entity& enemy = Body("Enemy", {0, 0}, BodyType::Kinematic, {1, 1});
  // The child has no body of its own, so its collider belongs to the body of the parent.
  Entity& detector = scene().CreateEntity("Detector", &enemy.transform());
  detector.transform().SetLocalPosition({0, 2, 0});
  auto& sensor = detector.AddComponent<BoxCollider2D>();
  sensor.isTrigger = true;
  sensor.size = {1, 1};
  Recorder& er = Rec(enemy);
  Recorder& dr = Rec(detector);

  // A ball falls through the sensor (and onto nothing).
  Entity& ball = Body("Ball", {0, 3.4f}, BodyType::Dynamic, {}, 0.25f);
  // The ball drops 0.1 per step. The sensor spans 1.5 to 2.5, so with radius 0.25 the ball enters
  // around step 7 and has left by step 22. After 24 steps its centre is at 1.0, clear of the
  // enemy's top at 0.5.
  ball.GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
  ball.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  Recorder& br = Rec(ball);
  Step(24);  // through the sensor, stopping short of the enemy's own box
  EXPECT_EQ(br.Count("TriggerEnter", "Detector"), 1);
  EXPECT_EQ(br.Count("TriggerExit", "Detector"), 1);
  EXPECT_GT(br.Count("TriggerStay", "Detector"), 0);
  EXPECT_EQ(dr.Count("TriggerEnter", "Ball"), 1);
  EXPECT_EQ(er.Count("TriggerEnter", "Ball"), 1) << "the parent holding the body hears its child's sensor";
  EXPECT_EQ(er.Count("TriggerExit", "Ball"), 1);
  EXPECT_EQ(er.Count("TriggerStay"), dr.Count("TriggerStay"));
  EXPECT_EQ(br.Count("Enter") + er.Count("Enter"), 0) << "a sensor never reports collisions";
  EXPECT_NEAR(Pos(ball).y, 3.4f - 5 * 0.02f * 24, 1e-3f) << "the sensor did not slow the ball";
}

TEST_F(PhysicsTest, DisablingAColliderOrMakingItASensorEndsTheContact) {
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1});
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1});
  Recorder& br = Rec(box);
  Step(10);
  ASSERT_EQ(br.Count("Enter"), 1);
  float rest = Pos(box).y;

  auto* col = ground.GetComponent<BoxCollider2D>();
  // One step has to close the solid contact and open the sensor overlap, so Exit and TriggerEnter
  // are both expected after it.
  col->isTrigger = true;
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 1);
  EXPECT_EQ(br.Count("TriggerEnter", "Ground"), 1);
  Step(3);
  EXPECT_LT(Pos(box).y, rest - 0.01f) << "falls through a sensor";

  // Solid again, then disabled: the overlap ends and nothing is left to meet.
  col->isTrigger = false;
  box.transform().SetPosition(Vec3{0, 1.0f, 0});
  // The box gained speed while falling through the sensor; it is cleared so that the box settles
  // on the ground again.
  box.GetComponent<Rigidbody2D>()->SetVelocity({});
  Step(5);
  EXPECT_EQ(br.Count("Enter", "Ground"), 2);
  col->enabled = false;
  Step();
  EXPECT_EQ(br.Count("Exit", "Ground"), 2);
  // The mask -1 has every layer bit set, so a null result means the shape is gone and not merely
  // filtered out.
  EXPECT_EQ(physics->OverlapPoint({0, 0}, -1), nullptr);
  col->enabled = true;
  Step();
  EXPECT_EQ(physics->OverlapPoint({0, 0}, -1), col);
}

TEST_F(PhysicsTest, DeactivatingAnEntitySendsExitToTheOtherSide) {
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1});
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1});
  Recorder& gr = Rec(ground);
  Recorder& br = Rec(box);
  Step(5);
  ASSERT_EQ(gr.Count("Enter"), 1);
  box.SetActive(false);
  Step();
  EXPECT_EQ(gr.Count("Exit", "Box"), 1);
  EXPECT_EQ(br.Count("Exit"), 0) << "an inactive entity gets no hooks";
  // Read once the entity is inactive and compared exactly: a body left out of the simulation must
  // not drift even by rounding.
  float y = Pos(box).y;
  Step(5);
  EXPECT_EQ(Pos(box).y, y) << "an inactive body does not move";
}

// Destroys the other entity on contact.
class Crusher : public Behaviour {
 public:
  // The entity is destroyed at the end of the frame and not inside this call, so the other
  // receivers of the same contact can still be told about it.
  void OnCollisionEnter(const Collision& c) override { scene().Destroy(c.entity); }
};

TEST_F(PhysicsTest, DestroyingAnEntityInsideAReport) {
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1});
  ground.AddComponent<Crusher>();
  Recorder& gr = Rec(ground);
  // An EntityRef turns false once its entity is gone, where a plain reference would dangle.
  EntityRef a = &Body("A", {-2, 1.0f}, BodyType::Dynamic, {1, 1});
  EntityRef b = &Body("B", {2, 1.0f}, BodyType::Dynamic, {1, 1});
  Recorder& ar = Rec(*a);
  rt.Frame(0.04f);  // two steps in one frame: the doomed entity still takes part in the second
  EXPECT_FALSE(a) << "gone at the end of the frame";
  EXPECT_FALSE(b);
  // One Enter for each of A and B; the second step of the frame must not repeat them.
  EXPECT_EQ(gr.Count("Enter"), 2);
  (void)ar;
  Step(5);
  EXPECT_EQ(gr.Count("Enter"), 2);
  EXPECT_EQ(gr.Count("Exit"), 2) << "the survivor hears that the destroyed bodies left";
  // Of the three bodies only the ground's is left, so the destroyed entities took theirs out of
  // the world.
  EXPECT_EQ(physics->world().GetBodyCount(), 1);
}

// Throws from its contact hook.
class Thrower : public Behaviour {
 public:
  int calls = 0;
  void OnCollisionEnter(const Collision&) override {
    // Counted before the throw, since nothing after it would run.
    ++calls;
    throw std::runtime_error("boom");
  }
};

TEST_F(PhysicsTest, AThrowingContactHookIsLoggedAndTheGameGoesOn) {
  // Has to exist before the steps, as it can hold only what is logged during its lifetime.
  LogCapture log;
  Entity& ground = StaticBox("Ground", {0, 0}, {10, 1});
  auto& thrower = ground.AddComponent<Thrower>();
  Recorder& gr = Rec(ground);  // after the thrower on the same entity
  Entity& box = Body("Box", {0, 1.0f}, BodyType::Dynamic, {1, 1});
  Recorder& br = Rec(box);
  Step(5);
  EXPECT_EQ(thrower.calls, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnCollisionEnter"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(gr.Count("Enter"), 1) << "the next behaviour still gets the report";
  EXPECT_EQ(br.Count("Enter"), 1);
  // The box starts at its resting height, so the contact begins in the first of the five steps and
  // the other four report Stay.
  EXPECT_EQ(br.Count("Stay"), 4);
}

}  // namespace
}  // namespace physics_test
