// Copies of components carry every designer field and nothing else: for every
// registered component type, each field is set to a value other than its
// default, the entity is copied, and the copy's fields must read the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/SceneDump.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldAssigner.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

namespace {

using engine::AssetHandle;
using engine::Color;
using engine::RefBase;
using engine::RefListBase;
using engine::Vec2;
using engine::Vec3;

// Moves every field away from its default; links point at `donor`, which
// carries one component of every registered type.
class Mutator final : public engine::FieldVisitor {
 public:
  explicit Mutator(engine::Entity& donor) : donor_(donor) {}
  // Names of link fields that did not accept the donor. A link left empty would copy as empty and
  // prove nothing.
  std::vector<std::string> unlinked;

  void Field(const char*, bool& v) override { v = !v; }
  void Field(const char*, int& v) override { v += 1; }
  void Field(const char*, float& v) override { v += 1.25f; }
  void Field(const char*, std::string& v) override { v += "~changed"; }
  void Field(const char*, Vec2& v) override { v = v + Vec2{1.5f, -2.0f}; }
  void Field(const char*, Vec3& v) override { v = Vec3{v.x + 1.5f, v.y - 2.0f, v.z + 0.5f}; }
  // Scaling alone would leave a zero channel at zero, so green is inverted and alpha fixed as
  // well. White (1, 1, 1, 1) becomes (0.5, 0, 0.25, 0.5).
  void Field(const char*, Color& v) override { v = Color{v.r * 0.5f, 1.0f - v.g, v.b * 0.25f, 0.5f}; }
  void Field(const char*, std::vector<std::string>& v) override { v.push_back("extra"); }
  void Field(const char*, std::vector<float>& v) override { v.push_back(7.5f); }
  void Field(const char*, std::vector<int>& v) override { v.push_back(7); }
  void FieldRef(const char* n, RefBase& r) override {
    if (!r.SetFromEntity(&donor_)) unlinked.emplace_back(n);
  }
  void FieldRefList(const char* n, RefListBase& l) override {
    // Growing by two changes the length even of a list that is empty by default. The loop then
    // points every entry, old and new, at the donor.
    l.Resize(l.Size() + 2);
    for (size_t i = 0; i < l.Size(); ++i)
      if (!l.At(i).SetFromEntity(&donor_)) unlinked.emplace_back(n);
  }
  // Only the key is changed, and no such asset needs to exist, because the test compares keys and
  // loads nothing.
  void FieldAsset(const char*, AssetHandle& a) override { a.key += "~asset"; }

 private:
  engine::Entity& donor_;
};

class ComponentCopyTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before both scenes and destroyed after them.
  test::Harness h;
  engine::Scene store;  // a template store: its entities get no hooks
  engine::Scene copies;
  void SetUp() override {
    // Both scenes are set before they hold any entity. A hook that ran on an original or a copy
    // could change its fields and spoil the comparison.
    store.SetPrototypeStore(true);
    copies.SetPrototypeStore(true);
  }
};

TEST_F(ComponentCopyTest, EveryRegisteredTypeCopiesEveryDesignerField) {
  auto& registry = engine::ComponentRegistry::Instance();
  engine::Entity& donor = store.CreateEntity("Donor");
  // Every type must be on the donor before the first mutation, since a link of one component may
  // ask for any other type.
  for (const std::string& name : registry.Names()) donor.Attach(registry.Find(name)->create());

  for (const std::string& name : registry.Names()) {
    SCOPED_TRACE(name);
    const engine::ComponentType* type = registry.Find(name);
    engine::Entity& original = store.CreateEntity("Original " + name);
    engine::Component& component = original.Attach(type->create());
    // Taken before the mutation, as the base for checking that each field really moved.
    const nlohmann::json defaults = engine::DumpFields(component);

    Mutator mutate(donor);
    engine::ComponentRegistry::VisitFields(component, mutate);
    // The enabled flag is switched off by hand and checked separately on the copy.
    component.enabled = false;
    EXPECT_TRUE(mutate.unlinked.empty()) << "links that could not be set: " << nlohmann::json(mutate.unlinked);
    const nlohmann::json changed = engine::DumpFields(component);
    // A field that kept its default would look the same whether or not it was copied, so that
    // counts as a failure here.
    for (auto& [field, value] : changed.items()) EXPECT_NE(value, defaults[field]) << field << " kept its default";

    engine::Entity& copy = copies.Instantiate(original);
    // Stops this test before front() is called on an empty list. The original holds exactly one
    // component, so the copy must too.
    ASSERT_EQ(copy.components().size(), 1u);
    engine::Component& copied = *copy.components().front();
    // For polymorphic references typeid gives the type of the actual object, so a copy cut down to
    // its base class would show up.
    EXPECT_EQ(typeid(copied), typeid(component));
    EXPECT_EQ(engine::DumpFields(copied), changed);
    EXPECT_FALSE(copied.enabled);
  }
}

TEST_F(ComponentCopyTest, RunTimeStateStaysBehindAndLoadedContentGoesAlong) {
  engine::Entity& original = store.CreateEntity("Original");
  auto& button = original.AddComponent<engine::Button>();
  button.onClick.push_back([] {});
  auto& tiles = original.AddComponent<engine::TilemapRenderer>();
  // A map two tiles wide and one high with the ids 1 and 0, so the copy must report width 2 and
  // tile 1 at (0, 0).
  tiles.SetTiles(2, 1, {1, 0}, {engine::TilesetInfo{}});

  engine::Entity& copy = copies.Instantiate(original);
  EXPECT_TRUE(copy.GetComponent<engine::Button>()->onClick.empty());
  auto* copiedTiles = copy.GetComponent<engine::TilemapRenderer>();
  EXPECT_EQ(copiedTiles->width(), 2);
  EXPECT_EQ(copiedTiles->TileAt(0, 0), 1);
}

}  // namespace

namespace {

// Every component a shipped template names is registered, and every field it
// sets is one of that component's designer fields. (Maps are checked the same
// way by the loader, which the end-to-end data check runs.)
TEST(ShippedTemplates, NameOnlyRegisteredComponentsAndTheirFields) {
  test::Harness h;
  auto& registry = engine::ComponentRegistry::Instance();
  int components = 0;
  for (const auto& file : std::filesystem::directory_iterator(std::string(UNDERFOOT_DATA_DIR) + "/templates")) {
    if (file.path().extension() != ".json") continue;
    SCOPED_TRACE(file.path().filename().string());
    std::ifstream in(file.path());
    const nlohmann::json root = nlohmann::json::parse(in);
    // A stack of nodes still to visit replaces recursion. The pointers lead into `root`, which is
    // const and outlives the loop, so they stay valid while the vector grows.
    std::vector<const nlohmann::json*> nodes{&root};
    while (!nodes.empty()) {
      const nlohmann::json& node = *nodes.back();
      nodes.pop_back();
      for (const auto& c : node.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        const engine::ComponentType* t = registry.Find(type);
        // An unknown type ends the whole test, because the pointer is used just below. An unknown
        // field is only recorded and the walk goes on.
        ASSERT_NE(t, nullptr) << "component type '" << type << "'";
        ++components;
        auto fresh = t->create();
        // Field names are read from a newly created component, so the check follows the registered
        // type and needs no list kept by hand.
        const std::vector<std::string> known = engine::FieldNamesOf(*fresh);
        const nlohmann::json fields = c.value("fields", nlohmann::json::object());
        for (const auto& [field, value] : fields.items())
          EXPECT_NE(std::find(known.begin(), known.end(), field), known.end()) << type << "." << field;
      }
      // The node is const, and operator[] on a const JSON object requires the key to exist.
      if (node.contains("children"))
        for (const auto& child : node["children"]) nodes.push_back(&child);
    }
  }
  // Guards against passing without having checked anything, for instance when the directory holds
  // no templates.
  EXPECT_GT(components, 20);
}

}  // namespace
