// The scene's per-type component lists: scene order, kept through additions,
// copies and destruction, with what is inactive or disabled still listed.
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

}  // namespace
