// The scene's per-type component lists: scene order, kept through additions,
// copies and destruction, with what is inactive or disabled still listed; and
// the live lists, which follow enabled flags and activity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Marker : Component {};
struct Special : Marker {};
struct Other : Component {};

std::vector<std::string> Names(const std::vector<Marker*>& list) {
  std::vector<std::string> out;
  for (Marker* m : list) out.push_back(m->entity().name() + (dynamic_cast<Special*>(m) ? "*" : ""));
  return out;
}

TEST(ComponentListTest, FollowsSceneOrderThroughAdditionsAndDestruction) {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Marker>("ListMarker");
  registry.Register<Special>("ListSpecial");
  registry.Register<Other>("ListOther");
  Runtime rt;
  Scene& s = rt.scene();
  Entity& a = s.CreateEntity("A");
  a.AddComponent<Marker>();
  Entity& b = s.CreateEntity("B");
  b.AddComponent<Other>();
  const auto& list = s.ComponentsOfType<Marker>();  // built from what exists
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A"}));

  Entity& c = s.CreateEntity("C", &a.transform());
  c.AddComponent<Special>();  // derived types count
  b.AddComponent<Marker>();   // an older entity: takes its place in scene order
  a.AddComponent<Special>();  // after A's first marker
  c.SetActive(false);
  b.AddComponent<Marker>().enabled = false;
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A*", "B", "B", "C*"}));

  s.Instantiate(a);  // a copy of A and its child C
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "A*", "B", "B", "C*", "A", "A*", "C*"}));

  s.Destroy(&a);  // A and C go at the end of the frame; until then they are listed
  s.Destroy(b.GetComponent<Marker>());
  EXPECT_EQ(list.size(), 8u);
  rt.Frame(0.02f);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A", "A*", "C*"}));
  EXPECT_EQ(s.ComponentsOfType<Other>().size(), 1u);
}

TEST(ComponentListTest, LiveListFollowsEnabledActivityAndParentsInSceneOrder) {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Marker>("ListMarker");
  registry.Register<Special>("ListSpecial");
  Runtime rt;
  Scene& s = rt.scene();
  Entity& a = s.CreateEntity("A");
  Marker& a1 = a.AddComponent<Marker>();
  Entity& b = s.CreateEntity("B");
  Entity& c = s.CreateEntity("C", &b.transform());
  c.AddComponent<Special>();
  const auto& live = s.LiveComponentsOfType<Marker>();  // built from what exists
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "C*"}));

  Marker& b1 = b.AddComponent<Marker>();
  b1.enabled = false;  // added, then disabled
  Marker& a2 = a.AddComponent<Special>();
  a1.enabled = false;
  a1.enabled = true;  // back in its place, before A's second one
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "A*", "C*"}));

  b.SetActive(false);  // C goes with its parent
  b1.enabled = true;   // enabled on an inactive entity: still not live
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "A*"}));
  c.transform().SetParent(&a.transform());  // out from under B
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "A*", "C*"}));
  b.SetActive(true);
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "A*", "B", "C*"}));
  b.transform().SetParent(&c.transform());
  a.SetActive(false);  // A, and through C, B
  EXPECT_TRUE(live.empty());
  a.SetActive(true);

  a2.enabled = false;
  s.Destroy(&a2);  // destroyed while disabled
  s.Destroy(&b);   // a live one: listed until the end of the frame
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "B", "C*"}));
  rt.Frame(0.02f);
  EXPECT_EQ(Names(live), (std::vector<std::string>{"A", "C*"}));
  EXPECT_EQ(s.ComponentsOfType<Marker>().size(), 2u);
}

}  // namespace
