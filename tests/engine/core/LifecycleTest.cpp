// Hook order, Start timing, deferred destruction, hook errors and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Checks when the runtime calls component hooks and when entities, links and scenes come and go.
// Test components append "label.hook" lines to the list g_events points at, and the tests compare
// that list with the exact order expected after a frame of chosen length. Physics steps are 0.02 s
// long and unused time carries over, so the frame lengths decide whether FixedUpdate shows up. The
// usual pattern is to build entities, clear the list, run a frame and compare. Scene loads go
// through CodeScenes, which builds its scenes in code. The fixture attaches the list before a test
// and detaches it afterwards.
std::vector<std::string>* g_events = nullptr;

struct Recorder : Behaviour {
  std::string label = "r";
  void Note(const std::string& hook) {
    // TearDown clears the pointer before the fixture's runtime is destroyed, so a hook running
    // that late finds null and writes nothing.
    if (g_events) g_events->push_back(label + "." + hook);
  }
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }
  // Lists the label as a field to be copied, which is why a copy's Awake already reports the label
  // of its template.
  template <class V> void Fields(V& v) { v("label", label); }
};

struct Late : Recorder {
  // Ten is enough to come after Recorder, which keeps the default order.
  int ExecutionOrder() const override { return 10; }
};

struct Thrower : Behaviour {
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the number shows how often the hook was entered although it
    // never finishes.
    ++updates;
    throw std::runtime_error("boom");
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events = &events;
    ComponentRegistry::Instance().Register<Recorder>("Recorder");
  }
  void TearDown() override { g_events = nullptr; }
  std::vector<std::string> events;
  // Declared after events and therefore destroyed before it, so the list outlives the runtime
  // whose hooks write to it.
  Runtime rt;
};

TEST_F(LifecycleTest, FrameOrderAwakeStartFixedUpdateUpdate) {
  auto& e = rt.scene().CreateEntity("A");
  e.AddComponent<Recorder>().label = "a";
  // Awake runs at once on attach; the label was set after it.
  ASSERT_EQ(events, (std::vector<std::string>{"r.Awake"}));
  events.clear();
  rt.Frame(0.02f);  // exactly one physics step
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update"}));
  events.clear();
  rt.Frame(0.01f);  // no physics step this frame
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update"}));
  events.clear();
  rt.Frame(0.05f);  // 0.01 carried over + 0.05 = three steps
  EXPECT_EQ(events, (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update"}));
}

TEST_F(LifecycleTest, ExecutionOrderPutsLaterClassesAfterOthersWhateverTheirSceneOrder) {
  {
    // The block closes before the list is cleared, so Awake notes made inside it or at its end do
    // not reach the comparison.
    Scene::DeferAwake g(rt.scene());
    rt.scene().CreateEntity("L").AddComponent<Late>().label = "late";
    rt.scene().CreateEntity("E").AddComponent<Recorder>().label = "early";
  }
  events.clear();
  rt.Frame(0.01f);
  // The late entity was created first, yet it comes second within both phases. Start has run for
  // both before the first Update, and 0.01 s is too short for a physics step.
  EXPECT_EQ(events, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update"}));
}

// The scene calls only the frame hooks a registered class overrides, however
// it overrides them (through a middle class, or privately), in the usual order.
struct UpdateOnly : Behaviour {
  // Writes without a null check, unlike Recorder, so it may run only while a test has the list
  // attached. The name is read at call time, which lets an entity be renamed after it was made.
  void Update() override { g_events->push_back(entity().name() + ".Update"); }
};
struct ViaMiddle : UpdateOnly {};
struct FixedOnly : Behaviour {
  void FixedUpdate() override { g_events->push_back(entity().name() + ".FixedUpdate"); }
};
// The override is private by default in a class, so outside code cannot name it; the hook
// detection has to treat that as an override rather than as a missing one.
class PrivateHook : public Behaviour {
  void FixedUpdate() override { g_events->push_back(entity().name() + ".FixedUpdate"); }
};
// These are settled at compile time: a mistake in the hook detection stops the build, before the
// test below could show a hook left out.
static_assert(Behaviour::HooksOf<Behaviour>() == 0);
static_assert(Behaviour::HooksOf<UpdateOnly>() == Behaviour::UPDATE_HOOK);
static_assert(Behaviour::HooksOf<ViaMiddle>() == Behaviour::UPDATE_HOOK);
static_assert(Behaviour::HooksOf<FixedOnly>() == Behaviour::FIXED_UPDATE_HOOK);
static_assert(Behaviour::HooksOf<PrivateHook>() == Behaviour::FIXED_UPDATE_HOOK, "an override it cannot see counts");

TEST_F(LifecycleTest, OnlyTheFrameHooksAClassOverridesAreCalledInSceneOrder) {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<UpdateOnly>("HookUpdateOnly");
  registry.Register<ViaMiddle>("HookViaMiddle");
  registry.Register<FixedOnly>("HookFixedOnly");
  registry.Register<PrivateHook>("HookPrivate");
  Scene& s = rt.scene();
  s.CreateEntity("via").AddComponent<ViaMiddle>();
  s.CreateEntity("fixed").AddComponent<FixedOnly>();
  s.CreateEntity("private").AddComponent<PrivateHook>();
  s.CreateEntity("rec").AddComponent<Recorder>().label = "rec";
  // The copy joins the end of the scene order and keeps the hooks of its class, so its Update
  // comes last.
  s.Instantiate(*s.Find("via")).SetName("copy");
  events.clear();
  rt.Frame(0.02f);
  // FixedUpdate runs through the whole scene before the first Update does. Only the Recorder
  // writes a Start line, since the other classes do not override Start.
  EXPECT_EQ(events, (std::vector<std::string>{"rec.Start", "fixed.FixedUpdate", "private.FixedUpdate", "rec.FixedUpdate",
                                              "via.Update", "rec.Update", "copy.Update"}));
}

TEST_F(LifecycleTest, InactiveEntitiesGetNoHooksUntilActivated) {
  auto& e = rt.scene().CreateEntity("A");
  // Must come before the component is added, because attaching to an active entity runs Awake at
  // once under the default label.
  e.SetActive(false);
  e.AddComponent<Recorder>().label = "a";
  rt.Frame(0.02f);
  EXPECT_TRUE(events.empty());
  e.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake"}));
  // The earlier 0.02 s was used up by a step although nothing listened, so 0.01 s brings no
  // FixedUpdate here.
  rt.Frame(0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyIsVisibleOnlyAfterTheEndOfTheFrame) {
  auto& e = rt.scene().CreateEntity("A");
  auto& r = e.AddComponent<Recorder>();
  r.label = "a";
  auto& child = rt.scene().CreateEntity("Child", &e.transform());
  EntityRef link(&e), childLink(&child);
  Ref<Recorder> compLink(&r);
  // Gets Start out of the way. Two frames of 0.005 s stay below one physics step, so the list
  // later holds just Update and OnDestroy.
  rt.Frame(0.005f);
  rt.scene().Destroy(&e);
  // Still found and usable until the frame ends.
  EXPECT_EQ(rt.scene().Find("A"), &e);
  EXPECT_TRUE(link);
  events.clear();
  rt.Frame(0.005f);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.OnDestroy"}));
  EXPECT_FALSE(link);
  // The child was not named in the Destroy call; it goes with its parent.
  EXPECT_FALSE(childLink);
  EXPECT_FALSE(compLink);
  EXPECT_EQ(rt.scene().Find("A"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTimeOnly) {
  auto& e = rt.scene().CreateEntity("A");
  EntityRef link(&e);
  rt.scene().Destroy(&e, 0.5f);
  for (int i = 0; i < 20; ++i) rt.Frame(0.02f);  // 0.4 s
  EXPECT_TRUE(link);
  Time::timeScale = 0;
  for (int i = 0; i < 100; ++i) rt.Frame(0.02f);  // 2 s of real time, no game time
  EXPECT_TRUE(link);
  Time::timeScale = 1;
  // Five more frames add 0.1 s to the 0.4 s counted so far and reach the delay of 0.5 s; the 2 s
  // at scale 0 added nothing.
  for (int i = 0; i < 5; ++i) rt.Frame(0.02f);
  EXPECT_FALSE(link);
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndTheLoopGoesOn) {
  LogCapture log;
  // Created first so that it throws before the good entity's turn in the same frame.
  auto& e = rt.scene().CreateEntity("Bad");
  auto& t = e.AddComponent<Thrower>();
  auto& r = rt.scene().CreateEntity("Good").AddComponent<Recorder>();
  r.label = "good";
  rt.Frame(0.01f);
  rt.Frame(0.01f);
  // A hook that throws is called again in the next frame; the component is not switched off.
  EXPECT_EQ(t.updates, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "failed in Update: boom"));
  EXPECT_EQ(std::count(events.begin(), events.end(), "good.Update"), 2);
}

// Destroys another entity from its own OnDestroy, as a boss taking its minions along.
struct TakesAlong : Recorder {
  EntityRef other;
  void OnDestroy() override {
    // The base hook goes first so that the boss's own line is written before the minion's.
    Recorder::OnDestroy();
    scene().Destroy(other.get());
  }
};

TEST_F(LifecycleTest, DestroyRequestedInOnDestroyGoesTheSameWayInTheSameFrame) {
  auto& boss = rt.scene().CreateEntity("Boss");
  auto& along = boss.AddComponent<TakesAlong>();
  along.label = "boss";
  auto& holder = rt.scene().CreateEntity("Holder");
  // The minion hangs under an entity that survives, so its removal must also take it off that
  // parent's child list.
  auto& minion = rt.scene().CreateEntity("Minion", &holder.transform());
  minion.AddComponent<Recorder>().label = "minion";
  along.other = &minion;
  EntityRef minionLink(&minion);
  rt.Frame(0.005f);
  rt.scene().Destroy(&boss);
  events.clear();
  rt.Frame(0.005f);  // no physics step this frame
  // The minion still gets its Update, since its destruction is requested only at the end of the
  // frame, when the boss goes.
  EXPECT_EQ(events, (std::vector<std::string>{"boss.Update", "minion.Update", "boss.OnDestroy", "minion.OnDestroy"}));
  EXPECT_FALSE(minionLink);
  EXPECT_EQ(holder.transform().childCount(), 0);
  // Destroyed behaviours must leave the scene's list as well, or the next frame would call into
  // freed objects.
  EXPECT_EQ(rt.scene().behaviours().size(), 0u);
  events.clear();
  rt.Frame(0.005f);  // nothing left that could run
  EXPECT_TRUE(events.empty());
}

struct Linker : Behaviour {
  EntityRef other;
  Ref<Recorder> rec;
  // Naming both links here makes them part of a copy and lets the copying redirect them.
  template <class V> void Fields(V& v) { v("other", other); v("rec", rec); }
};

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInnerLinks) {
  ComponentRegistry::Instance().Register<Linker>("Linker");
  auto& root = rt.scene().CreateEntity("Root");
  root.SetTag("Enemy");
  auto& child = rt.scene().CreateEntity("Child", &root.transform());
  auto& rec = child.AddComponent<Recorder>();
  auto& outside = rt.scene().CreateEntity("Outside");
  auto& l = root.AddComponent<Linker>();
  l.other = &child;
  l.rec = &rec;
  auto& copy = rt.scene().Instantiate(root, Vec3{5, 2, 0}, 0);
  auto* lc = copy.GetComponent<Linker>();
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(copy.tag(), "Enemy");
  EXPECT_EQ(copy.transform().position(), (Vec3{5, 2, 0}));
  ASSERT_EQ(copy.transform().childCount(), 1);
  // The original link pointed at a child inside the copied tree, so the copy's link must point at
  // the copy's own child and not at the original.
  EXPECT_EQ(lc->other.get(), &copy.transform().GetChild(0)->entity());
  EXPECT_EQ(lc->rec.get(), copy.transform().GetChild(0)->entity().GetComponent<Recorder>());
  // Changed only after the first copy was made, so the second copy tests a link that leaves the
  // tree.
  l.other = &outside;
  auto& copy2 = rt.scene().Instantiate(root);
  EXPECT_EQ(copy2.GetComponent<Linker>()->other.get(), &outside);  // links leaving the tree stay
}

TEST_F(LifecycleTest, ACopyAdjustedRightAfterItIsMadeStartsFromWhatItWasGiven) {
  auto& tmpl = rt.scene().CreateEntity("Template");
  tmpl.AddComponent<Recorder>().label = "template";
  // Takes the template past its Start and uses up exactly one step, so the later lists hold no
  // Start from it.
  rt.Frame(0.02f);
  events.clear();
  // A spawner's copy, given its own values before its first frame.
  auto& copy = rt.scene().Instantiate(tmpl);
  copy.GetComponent<Recorder>()->label = "adjusted";
  // A content kept inactive (inside a block) until it is released.
  auto& content = rt.scene().Instantiate(tmpl);
  content.GetComponent<Recorder>()->label = "content";
  // Awake has already run for this copy, so activating it later brings Start but no second Awake.
  content.SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"template.Awake", "template.Awake"})) << "Awake runs at once";
  events.clear();
  rt.Frame(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"adjusted.Start", "template.FixedUpdate", "adjusted.FixedUpdate",
                                              "template.Update", "adjusted.Update"}))
      << "the copy starts with its own values; the inactive one not at all";
  events.clear();
  content.SetActive(true);
  rt.Frame(0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"content.Start", "template.Update", "adjusted.Update", "content.Update"}));
}

// A scene source built in code: each scene is one entity with a Recorder.
struct CodeScenes : SceneSource {
  // Broken counts as known, so a request for it is accepted and fails only when the scene is
  // prepared; an unknown name is refused straight away.
  bool HasScene(const std::string& n) const override { return n == "One" || n == "Two" || n == "Broken"; }
  // Preparing does not touch the live scene. A failure returns null with the reason in error, and
  // the scene is filled only when Build is called on the result.
  std::unique_ptr<PreparedScene> Prepare(const std::string& n, std::string& error) override {
    if (n == "Broken") {
      error = "broken on purpose";
      return nullptr;
    }
    struct P : PreparedScene {
      std::string n;
      void Build(Scene& s) override { s.CreateEntity(n + " Thing").AddComponent<Recorder>().label = n; }
    };
    auto p = std::make_unique<P>();
    p->n = n;
    return p;
  }
};

struct Holder : Behaviour {
  // Shared by the whole process and not owned by a fixture, so a test using it resets it before
  // and after.
  static inline Ref<Holder> Instance;
  void Awake() override {
    // The link turns false once its target is destroyed, so a holder left over from a destroyed
    // scene does not block a new one.
    if (Instance) {
      // Removes the newcomer and returns before the link is changed, so the first holder stays the
      // one others find.
      scene().Destroy(&entity());
      return;
    }
    Instance = this;
    scene().DontDestroyOnLoad(entity());
  }
};

TEST_F(LifecycleTest, SceneLoadKeepsSurvivorsAndASecondCopyDestroysItself) {
  CodeScenes src;
  // Passed as a plain pointer, so the source has to stay alive for as long as scenes may be
  // loaded.
  rt.scenes().SetSource(&src);
  Holder::Instance.Reset();
  auto& h = rt.scene().CreateEntity("Holder");
  h.AddComponent<Holder>();
  ASSERT_TRUE(rt.scenes().LoadNow("One"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");
  EXPECT_TRUE(SceneManager::LoadScene("Two"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");  // happens at the next frame
  rt.Frame(0.01f);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Two");
  EXPECT_NE(rt.scene().Find("Holder"), nullptr);
  EXPECT_EQ(rt.scene().Find("One Thing"), nullptr);
  EXPECT_NE(rt.scene().Find("Two Thing"), nullptr);
  // A second holder (as when the first scene is loaded again) removes itself.
  auto& h2 = rt.scene().CreateEntity("Holder");
  // Awake runs inside this call and asks for the entity's destruction, yet the entity stays until
  // the frame ends, so linking to it below still works.
  h2.AddComponent<Holder>();
  EntityRef second(&h2);
  rt.Frame(0.01f);
  EXPECT_FALSE(second);
  EXPECT_EQ(Holder::Instance.get(), h.GetComponent<Holder>());
  Holder::Instance.Reset();
}

TEST_F(LifecycleTest, UnknownOrBrokenSceneLeavesTheGameWhereItWas) {
  CodeScenes src;
  rt.scenes().SetSource(&src);
  ASSERT_TRUE(rt.scenes().LoadNow("One"));
  LogCapture log;
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot load scene 'Nowhere'"));
  // Accepting a request does not promise success: this returns true, and the failure appears in
  // the next frame's log.
  EXPECT_TRUE(SceneManager::LoadScene("Broken"));
  rt.Frame(0.01f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken on purpose"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "One");
  // The old scene is given up only after the new one has been prepared, so its entity is still
  // there.
  EXPECT_NE(rt.scene().Find("One Thing"), nullptr);
}

// A scene reached from another plays as it does started on its own: its first
// frame at 60 frames a second runs no physics step whatever time the old scene
// left over, and it draws the random numbers from the start of the sequence.
TEST_F(LifecycleTest, ASceneReachedFromAnotherStartsAsItDoesOnItsOwn) {
  CodeScenes src;
  rt.scenes().SetSource(&src);
  Random::Seed(7);
  // The first number after seeding, kept for comparison with what the second scene draws.
  const float first = Random::Range(0.0f, 1.0f);
  ASSERT_TRUE(rt.scenes().LoadNow("One"));
  // The rest matters: 0.0033 carried over plus the next frame's 0.0167 would make a full 0.02
  // step, so a load that kept it would show a FixedUpdate below.
  for (int i = 0; i < 5; ++i) rt.Frame(1.0f / 60.0f);  // 0.0833 s: four steps and 0.0033 left over
  // Moves the sequence on, so the final draw matches the first number only if the load started the
  // sequence again.
  Random::Range(0.0f, 1.0f);
  ASSERT_TRUE(SceneManager::LoadScene("Two"));
  events.clear();
  rt.Frame(1.0f / 60.0f);
  // The load happens inside the frame: the old scene is destroyed, then the new one awakes, starts
  // and updates in that same frame. Awake already carries the label Two, so it was held back until
  // Build had set it.
  EXPECT_EQ(events, (std::vector<std::string>{"One.OnDestroy", "Two.Awake", "Two.Start", "Two.Update"}));
  EXPECT_EQ(Random::Range(0.0f, 1.0f), first);
  events.clear();
  // The second frame brings the new scene to 0.0333 s, enough for one step.
  rt.Frame(1.0f / 60.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"Two.FixedUpdate", "Two.Update"}));
}

}  // namespace
