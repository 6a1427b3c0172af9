// Who gets Start and Update when behaviours are enabled, disabled, activated,
// deactivated, re-parented or destroyed, also by another behaviour in the
// middle of a pass: what is still ahead in the pass follows the change at
// once, what has had its turn waits for the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Set only while a test body runs. TearDown puts it back to null before the fixture's members are
// destroyed, so a hook that runs while rt goes away is dropped instead of being added to the list.
std::vector<std::string>* g_events = nullptr;

struct Actor : Behaviour {
  std::string label;
  std::function<void()> onUpdate;  // runs once, in the next Update
  void Note(const char* hook) {
    if (g_events) g_events->push_back(label + "." + hook);
  }
  void Start() override { Note("Start"); }
  // The Update is noted before the action runs, so an actor that disables or deactivates itself
  // still shows up in that frame.
  void Update() override {
    Note("Update");
    // Moving a std::function out leaves the source in an unspecified state, so the next line
    // clears it by hand; without that the action could run again. It is cleared before the call,
    // not after, so that an action which sets a new onUpdate would not have it wiped.
    if (auto f = std::move(onUpdate)) {
      onUpdate = nullptr;
      f();
    }
  }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LiveHooksTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }

  Actor& Make(const std::string& label, Transform* parent = nullptr) {
    Actor& a = rt.scene().CreateEntity(label, parent).AddComponent<Actor>();
    a.label = label;
    return a;
  }
  // One frame without a physics step; the events it gave.
  std::vector<std::string> Frame() {
    // Drops what was noted between frames, such as hooks run by Clear() or by a direct call in the
    // test, so the result holds this frame alone.
    events.clear();
    rt.Frame(0.01f);
    return events;
  }
  using Events = std::vector<std::string>;
  std::vector<std::string> events;
  Runtime rt;
};

// Each row is one change made by one actor in the middle of the pass, with the events of that
// frame and of the next. The actors update in the order a, b, c, so for an action of b, c is still
// ahead and a has had its turn.
TEST_F(LiveHooksTest, ChangesDuringTheUpdatePassReachWhatIsStillAhead) {
  struct Case {
    const char* what;
    // The actor that acts must not be listed here: its action would not run in the frame that is
    // checked.
    std::vector<int> disabledBefore;                        // of a, b, c (0, 1, 2)
    int actor;                                              // whose Update acts
    std::function<void(Actor&, Actor&, Actor&, Entity&)> act;  // a, b, c, an inactive entity
    Events thisFrame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"a disables b", {}, 0, [](Actor&, Actor& b, Actor&, Entity&) { b.enabled = false; },
       {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
      {"a disables and re-enables b", {}, 0,
       [](Actor&, Actor& b, Actor&, Entity&) {
         // Off and on again within one action must leave no trace: b keeps its place between a and
         // c and is updated exactly once.
         b.enabled = false;
         b.enabled = true;
       },
       {"a.Update", "b.Update", "c.Update"}, {"a.Update", "b.Update", "c.Update"}},
      {"a disables itself", {}, 0, [](Actor& a, Actor&, Actor&, Entity&) { a.enabled = false; },
       {"a.Update", "b.Update", "c.Update"}, {"b.Update", "c.Update"}},
      {"c disables a after its turn", {}, 2, [](Actor& a, Actor&, Actor&, Entity&) { a.enabled = false; },
       {"a.Update", "b.Update", "c.Update"}, {"b.Update", "c.Update"}},
      {"b disables a and c", {}, 1,
       [](Actor& a, Actor&, Actor& c, Entity&) {
         a.enabled = false;
         c.enabled = false;
       },
       {"a.Update", "b.Update"}, {"b.Update"}},
      {"a enables b, disabled before the frame", {1}, 0, [](Actor&, Actor& b, Actor&, Entity&) { b.enabled = true; },
       {"a.Update", "b.Update", "c.Update"}, {"a.Update", "b.Update", "c.Update"}},
      {"c enables a, disabled before the frame", {0}, 2, [](Actor& a, Actor&, Actor&, Entity&) { a.enabled = true; },
       {"b.Update", "c.Update"}, {"a.Update", "b.Update", "c.Update"}},
      {"c disables itself and enables b, disabled before the frame", {1}, 2,
       [](Actor&, Actor& b, Actor& c, Entity&) {
         // Both sides of the rule in one action: b's place has already passed, so this frame stays
         // at a and c, and the next one gives a and b.
         c.enabled = false;
         b.enabled = true;
       },
       {"a.Update", "c.Update"}, {"a.Update", "b.Update"}},
      {"a deactivates b's entity", {}, 0, [](Actor&, Actor& b, Actor&, Entity&) { b.entity().SetActive(false); },
       {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
      {"a deactivates and re-activates b's entity", {}, 0,
       [](Actor&, Actor& b, Actor&, Entity&) {
         b.entity().SetActive(false);
         b.entity().SetActive(true);
       },
       {"a.Update", "b.Update", "c.Update"}, {"a.Update", "b.Update", "c.Update"}},
      {"a deactivates its own entity", {}, 0, [](Actor& a, Actor&, Actor&, Entity&) { a.entity().SetActive(false); },
       {"a.Update", "b.Update", "c.Update"}, {"b.Update", "c.Update"}},
      {"a puts b under an inactive entity", {}, 0,
       [](Actor&, Actor& b, Actor&, Entity& off) { b.transform().SetParent(&off.transform()); },
       {"a.Update", "c.Update"}, {"a.Update", "c.Update"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The scene starts empty for each row, so flags, parents and actors of the row before cannot
    // leak into it.
    rt.scene().Clear();
    Actor& a = Make("a");
    Actor& b = Make("b");
    Actor& c = Make("c");
    Entity& off = rt.scene().CreateEntity("off");
    off.SetActive(false);
    Actor* all[] = {&a, &b, &c};
    // This frame uses up the Start calls. The rows below then deal with started behaviours, for
    // which being enabled in time is enough to get an Update in the same pass.
    ASSERT_EQ(Frame(), (Events{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update"}));
    for (int i : k.disabledBefore) all[i]->enabled = false;
    // Captures by reference are enough because the action runs within the next Frame() call, while
    // k, the actors and the inactive entity are still in scope.
    all[k.actor]->onUpdate = [&] { k.act(a, b, c, off); };
    EXPECT_EQ(Frame(), k.thisFrame);
    // The action is used up by now, so this frame shows the lasting state: in "a disables itself",
    // a is still updated in the first frame and missing here.
    EXPECT_EQ(Frame(), k.nextFrame);
  }
}

// Unlike the table above, b has never started when it is enabled. Start calls come before the
// Update pass of a frame, so a behaviour that becomes due during the pass has to wait for the next
// frame.
TEST_F(LiveHooksTest, ABehaviourEnabledLateStartsBeforeItsFirstUpdateInItsPlace) {
  Actor& a = Make("a");
  Actor& b = Make("b");
  Make("c");
  b.enabled = false;
  EXPECT_EQ(Frame(), (Events{"a.Start", "c.Start", "a.Update", "c.Update"}));
  EXPECT_EQ(Frame(), (Events{"a.Update", "c.Update"}));
  // Enabled by a during the pass: not started yet, so no Update this frame.
  a.onUpdate = [&] { b.enabled = true; };
  EXPECT_EQ(Frame(), (Events{"a.Update", "c.Update"}));
  // b starts first and is then updated between a and c: it keeps the place of its creation and is
  // not put at the end for being enabled late.
  EXPECT_EQ(Frame(), (Events{"b.Start", "a.Update", "b.Update", "c.Update"}));

  // Disabled and enabled again before it ever started: Start once, when enabled.
  Actor& d = Make("d");
  d.enabled = false;
  EXPECT_EQ(Frame(), (Events{"a.Update", "b.Update", "c.Update"}));
  // Three changes in a row while a Start is still owed: d must be due once, not once for each time
  // it was enabled.
  d.enabled = true;
  d.enabled = false;
  d.enabled = true;
  EXPECT_EQ(Frame(), (Events{"d.Start", "a.Update", "b.Update", "c.Update", "d.Update"}));

  // On an entity created inactive: Start once it is activated.
  Actor& e = Make("e");
  // Here the enabled flag stays true and only the entity is inactive, which holds back Start in
  // the same way.
  e.entity().SetActive(false);
  EXPECT_EQ(Frame(), (Events{"a.Update", "b.Update", "c.Update", "d.Update"}));
  e.entity().SetActive(true);
  EXPECT_EQ(Frame(), (Events{"e.Start", "a.Update", "b.Update", "c.Update", "d.Update", "e.Update"}));
}

// Its Start enables two others.
struct Enabler : Actor {
  // Both pointers must be set before the first frame, since Start uses them without a check.
  Actor* x = nullptr;
  Actor* y = nullptr;
  void Start() override {
    // Notes its own Start first, so e.Start comes before any Start that it causes.
    Actor::Start();
    x->enabled = true;
    y->enabled = true;
  }
};

// The order is y, e, x. When e starts, x is still ahead and gets Start and Update in this frame.
// The place of y has passed, so it gets neither until the next frame, where it then comes before e
// again.
TEST_F(LiveHooksTest, AStartMakingOthersDueStartsThoseAheadInTheSameCall) {
  Actor& y = Make("y");  // behind the enabler in hook order
  y.enabled = false;
  // Make() would add a plain Actor, so the Enabler is added by hand and has to be given its label
  // here.
  Enabler& e = rt.scene().CreateEntity("e").AddComponent<Enabler>();
  e.label = "e";
  Actor& x = Make("x");  // ahead of it
  x.enabled = false;
  e.x = &x;
  e.y = &y;
  EXPECT_EQ(Frame(), (Events{"e.Start", "x.Start", "e.Update", "x.Update"}));
  EXPECT_EQ(Frame(), (Events{"y.Start", "y.Update", "e.Update", "x.Update"}));
}

TEST_F(LiveHooksTest, DestroyedWhileDisabledGetsOnDestroyOnlyAndLeavesTheLists) {
  Actor& a = Make("a");
  Actor& b = Make("b");
  Actor& c = Make("c");
  Frame();
  b.enabled = false;
  rt.scene().Destroy(&b.entity());
  c.enabled = false;
  rt.scene().Destroy(&c);  // the component alone
  // Frame() empties the list first, so the OnDestroy calls seen here ran inside the frame and
  // after its Update pass, not when Destroy was called. The single component goes before the
  // entity, although the entity was handed over first.
  EXPECT_EQ(Frame(), (Events{"a.Update", "c.OnDestroy", "b.OnDestroy"}));
  // A component added in the middle of the pass gets nothing in that frame; a2 starts in the next
  // one and is updated after a.
  a.onUpdate = [&] { a.entity().AddComponent<Actor>().label = "a2"; };
  EXPECT_EQ(Frame(), (Events{"a.Update"}));
  EXPECT_EQ(Frame(), (Events{"a2.Start", "a.Update", "a2.Update"}));
}

// Notes what the scene tells systems about enabled flags and activity.
struct Probe : SceneSystem {
  std::vector<std::string> seen;
  // The flag already has its new value when a system is told, so the text can be taken from it.
  void OnComponentEnabledChanged(Component& c) override {
    seen.push_back(c.entity().name() + (c.enabled ? " on" : " off"));
  }
  void OnActivationChanged(Entity& e) override { seen.push_back(e.name() + " activity"); }
};

TEST_F(LiveHooksTest, SystemsHearOfRealChangesOfEnabledAndActivity) {
  auto probe = std::make_unique<Probe>();
  Probe& p = *probe;
  rt.scene().AddSystem(std::move(probe));
  Actor& a = Make("a");
  Entity& child = rt.scene().CreateEntity("child", &a.transform());
  a.enabled = true;  // unchanged: nothing to tell
  a.enabled = false;
  a.entity().SetActive(false);
  a.entity().SetActive(false);
  // The child was inactive through its parent and is active again as a root. The repeated
  // SetActive(false) above adds nothing to the list.
  child.transform().SetParent(nullptr);
  EXPECT_EQ(p.seen, (std::vector<std::string>{"a off", "a activity", "child activity"}));
}

}  // namespace
