// Many entities started or removed in one frame take the scene's sweeping
// paths: the lists must end up exactly as one-by-one removal would leave them
// (scene order, hook order, tags, children), and a frame later everything
// left still runs once each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

std::vector<std::string>* g_updates = nullptr;

struct Counter : Behaviour {
  int starts = 0;
  void Start() override { ++starts; }
  void Update() override {
    if (g_updates) g_updates->push_back(entity().name());
  }
};

struct Mark : Component {};

std::vector<std::string> Names(const std::vector<Entity*>& es) {
  std::vector<std::string> out;
  for (Entity* e : es) out.push_back(e->name());
  return out;
}

TEST(ManyAtOnceTest, RemovingManyInOneFrameLeavesTheListsAsOneByOneWould) {
  Runtime rt;
  Scene& s = rt.scene();
  std::vector<std::string> updates;
  g_updates = &updates;
  Entity& parent = s.CreateEntity("Parent");
  std::vector<Entity*> made;
  for (int i = 0; i < 120; ++i) {
    // Every third one a child of the parent that stays; tags alternate.
    Entity& e = s.CreateEntity("E" + std::to_string(i), i % 3 == 0 ? &parent.transform() : nullptr);
    e.SetTag(i % 2 ? "Odd" : "Even");
    e.AddComponent<Mark>();
    e.AddComponent<Counter>();
    made.push_back(&e);
  }
  ASSERT_EQ(s.ComponentsOfType<Mark>().size(), 120u);  // the list exists before the removal
  rt.Frame(0.01f);  // all 120 start in one pass
  for (Entity* e : made) EXPECT_EQ(e->GetComponent<Counter>()->starts, 1) << e->name();

  // Remove all but every fourth: 90 at once.
  std::vector<std::string> kept, keptOdd, keptChildren;
  for (int i = 0; i < 120; ++i) {
    if (i % 4) {
      s.Destroy(made[static_cast<size_t>(i)]);
      continue;
    }
    kept.push_back("E" + std::to_string(i));
    if (i % 2) keptOdd.push_back(kept.back());
    if (i % 3 == 0) keptChildren.push_back(kept.back());
  }
  rt.Frame(0.01f);  // the removal happens at the end of this frame

  updates.clear();
  rt.Frame(0.01f);
  EXPECT_EQ(updates, kept) << "the survivors update once each, in order";
  std::vector<std::string> marks;
  for (Mark* m : s.ComponentsOfType<Mark>()) marks.push_back(m->entity().name());
  EXPECT_EQ(marks, kept);
  EXPECT_EQ(Names(s.FindGameObjectsWithTag("Odd")), keptOdd);
  ASSERT_TRUE(s.FindWithTag("Even"));
  EXPECT_EQ(s.FindWithTag("Even")->name(), "E0");
  std::vector<std::string> children;
  for (Transform* t : parent.transform().children()) children.push_back(t->entity().name());
  EXPECT_EQ(children, keptChildren);
  g_updates = nullptr;
}

TEST(ManyAtOnceTest, FindingByTagFollowsTagChangesInSceneOrder) {
  Runtime rt;
  Scene& s = rt.scene();
  Entity& a = s.CreateEntity("A");
  Entity& b = s.CreateEntity("B");
  Entity& c = s.CreateEntity("C");
  c.SetTag("Goal");
  a.SetTag("Goal");  // tagged later, but first in scene order
  EXPECT_EQ(Names(s.FindGameObjectsWithTag("Goal")), (std::vector<std::string>{"A", "C"}));
  a.SetTag("Other");
  EXPECT_EQ(s.FindWithTag("Goal"), &c);
  EXPECT_EQ(s.FindWithTag("Other"), &a);
  c.SetActive(false);
  EXPECT_EQ(s.FindWithTag("Goal"), nullptr) << "inactive entities are not found";
  EXPECT_EQ(Names(s.FindGameObjectsWithTag("Untagged")), (std::vector<std::string>{"B"}));
  Entity& copy = s.Instantiate(a);
  EXPECT_EQ(Names(s.FindGameObjectsWithTag("Other")), (std::vector<std::string>{"A", copy.name()}));
  s.Destroy(&a);
  rt.Frame(0.01f);
  EXPECT_EQ(s.FindWithTag("Other"), &copy);
}

}  // namespace
