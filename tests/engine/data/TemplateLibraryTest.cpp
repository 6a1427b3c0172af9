// Templates: building entity trees from JSON, nested templates, links, and
// the messages for each kind of bad template.
#include <gtest/gtest.h>

#include "DataTestComponents.h"
#include "engine/core/Runtime.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"

using namespace engine;
using datatest::Mover;
using datatest::Sensor;

namespace {

// Tests how template JSON becomes prototypes, and how a scene copies those into entities. A
// TemplateLibrary gets its sources from a folder or from AddSource, compiles them, and is then
// handed to the scene as its template provider. Component types must be registered before
// compiling, since fields are checked against them. The fixture covers good templates from disk, a
// table of one-mistake templates covers the error messages, and the last test covers which files a
// set of templates depends on.
class TemplateLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    datatest::RegisterTestComponents();
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on a
    // half-loaded library.
    ASSERT_TRUE(lib.LoadDirectory(datatest::FixtureData() + "/templates"))
        << ::testing::PrintToString(lib.problems());
    runtime.scene().SetTemplateProvider(&lib);
  }
  Runtime runtime;
  TemplateLibrary lib;
};

TEST_F(TemplateLibraryTest, InstanceCarriesTreeFieldsAndLinksToItsOwnCopies) {
  Entity* holder = runtime.scene().InstantiateTemplate("Holder", {3, 4, 0});
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->name(), "Holder");
  EXPECT_EQ(holder->transform().position(), Vec3(3, 4, 0));

  // The nested Box copy, renamed and moved, with its own child and override.
  Entity* inner = holder->FindChild("Inner");
  ASSERT_NE(inner, nullptr);
  // The local position stays as the template gives it, wherever the holder itself is placed.
  EXPECT_EQ(inner->transform().localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(inner->tag(), "Crate");
  EXPECT_EQ(inner->layer(), LayerMask::NameToLayer("Ground"));
  ASSERT_NE(inner->GetComponent<BoxCollider2D>(), nullptr);
  auto* innerMover = inner->GetComponent<Mover>();
  ASSERT_NE(innerMover, nullptr);
  EXPECT_FLOAT_EQ(innerMover->speed, 9);
  EXPECT_EQ(innerMover->label, "box");
  EXPECT_EQ(inner->GetComponents<Mover>().size(), 1u) << "an override must not add a second component";
  Entity* lid = inner->FindChild("Lid");
  ASSERT_NE(lid, nullptr);
  // Compared by address: the link has to lead to the Lid inside this copy, and an equally named
  // Lid elsewhere would not do.
  EXPECT_EQ(innerMover->target.get(), lid);

  // Component link from the root to the nested copy, and assets.
  auto* m = holder->GetComponent<Mover>();
  EXPECT_EQ(m->other.get(), innerMover);
  EXPECT_EQ(m->spawn.key, "Box");
  EXPECT_EQ(m->sound.key, "jump");

  // A second instance links to its own copies, never to the first or the prototype.
  Entity* second = runtime.scene().InstantiateTemplate("Holder", {0, 0, 0});
  ASSERT_NE(second, nullptr);
  // With two instances alive, a link copied unchanged would still lead to another tree's Mover,
  // which this comparison catches.
  EXPECT_EQ(second->GetComponent<Mover>()->other.get(), second->FindChild("Inner")->GetComponent<Mover>());
  // The prototype is an entity of its own; the first instance is a copy, not the prototype handed
  // out.
  EXPECT_NE(lib.Prototype("Holder"), holder);
}

TEST_F(TemplateLibraryTest, PrototypeChangesShowInLaterCopies) {
  Entity* proto = lib.Prototype("Box");
  ASSERT_NE(proto, nullptr);
  // Prototype returns the live entity that instances are copied from, so the change takes effect
  // without compiling again.
  proto->GetComponent<Mover>()->speed = 42;
  Entity* copy = runtime.scene().InstantiateTemplate("Box", {0, 0, 0});
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->GetComponent<Mover>()->speed, 42);
}

TEST_F(TemplateLibraryTest, UnknownTemplateNamesCloseOnes) {
  LogCapture log;
  // An unknown name gives null and a logged error, so callers have to check the result.
  EXPECT_EQ(runtime.scene().InstantiateTemplate("Bx", {0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown template 'Bx' (did you mean 'Box'?)"));
}

// One row of the table: the source text stored as "Bad", and a fragment that one of its errors
// must contain. Both pointers refer to string literals, which live as long as the program.
struct BadTemplate {
  const char* json;
  const char* message;
};

class BadTemplateTest : public ::testing::TestWithParam<BadTemplate> {};

TEST_P(BadTemplateTest, IsRejectedWithItsFileAndWhatIsWrong) {
  datatest::RegisterTestComponents();
  TemplateLibrary lib;
  // A good neighbour gives the "did you mean" hints and references a real target, and shows that a
  // bad template does not take others down with it.
  lib.AddSource("Box", R"({"name": "Box", "components": [{"type": "Mover"}]})", "data/templates/Box.json");
  lib.AddSource("Bad", GetParam().json, "data/templates/Bad.json");
  // False means at least one template is bad; the usable ones have to be asked for one by one, as
  // the next lines do.
  EXPECT_FALSE(lib.Compile());
  EXPECT_TRUE(lib.IsUsable("Box"));
  EXPECT_FALSE(lib.IsUsable("Bad"));
  EXPECT_EQ(lib.Prototype("Bad"), nullptr);
  auto errors = lib.Errors("Bad");
  ASSERT_FALSE(errors.empty());
  bool found = false;
  // The same error must both contain the fragment and start with the file's path, so two different
  // errors cannot satisfy the check between them. Other errors may be present as well.
  for (auto& e : errors) found = found || (e.find(GetParam().message) != std::string::npos && e.starts_with("data/templates/Bad.json"));
  EXPECT_TRUE(found) << "expected '" << GetParam().message << "' in " << ::testing::PrintToString(errors);

  // Created after `lib`, so it is destroyed first and its scene never holds a provider that is
  // already gone.
  Runtime runtime;
  runtime.scene().SetTemplateProvider(&lib);
  LogCapture log;
  // A template that is known but bad is refused too, with a message of its own that differs from
  // the one for an unknown name.
  EXPECT_EQ(runtime.scene().InstantiateTemplate("Bad", {0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "template 'Bad' has problems"));
}

// Positions count from 1: in the first case the stray brace is the ninth character of the second
// line, hence 2:9. A child without a name is shown by its place among its siblings, so the first
// unnamed child of A is 'A/#1'.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    ::testing::Values(
        BadTemplate{"{\"name\": \"Bad\",\n \"tag\": }", "Bad.json:2:9: malformed JSON"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Movr"}]})", "unknown component type 'Movr' (did you mean 'Mover'?)"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"sped": 1}}]})",
                    "component Mover: unknown field 'sped' (did you mean 'speed'?)"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"speed": "fast"}}]})",
                    "field 'speed': expected a number, got a string \"fast\""},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"count": 2.5}}]})",
                    "field 'count': expected a whole number"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"offset2": [1]}}]})",
                    "field 'offset2': expected [x, y]"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"target": {"ref": "Nope"}}}]})",
                    "field 'target': no entity 'Nope' in the template"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"other": {"ref": "Kid"}}}],
                        "children": [{"name": "Kid"}]})",
                    "field 'other': entity 'Kid' has no Mover"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"spawn": "Boxx"}}]})",
                    "field 'spawn': unknown template 'Boxx' (did you mean 'Box'?)"},
        BadTemplate{R"({"name": "Bad", "components": [{"type": "Mover", "fields": {"sound": "boing"}}]})",
                    "field 'sound': sound 'boing': no file sounds/boing.wav"},
        BadTemplate{R"({"name": "Bad", "layer": "Sky"})", "unknown layer 'Sky'"},
        BadTemplate{R"({"name": "Bad", "tag": 3})", "\"tag\" must be a string"},
        BadTemplate{R"({"name": "Bad", "compnents": []})", "unknown key 'compnents' (did you mean 'components'?)"},
        BadTemplate{R"({"name": "Bad", "children": [{"name": "A", "children": [{"template": "Bax"}]}]})",
                    "child 'A/#1': unknown template 'Bax'"},
        BadTemplate{R"({"name": "Bad", "children": [{"template": "Bad"}]})", "template 'Bad' contains itself"},
        BadTemplate{R"([1, 2])", "a template must be a JSON object"}));

TEST(TemplateLibraryFiles, BrokenFilesDoNotHideGoodOnes) {
  datatest::RegisterTestComponents();
  TemplateLibrary lib;
  EXPECT_FALSE(lib.LoadDirectory("/nonexistent/templates"));
  // Must be an ASSERT, because calling front() on an empty vector is undefined.
  ASSERT_FALSE(lib.problems().empty());
  EXPECT_NE(lib.problems().front().find("/nonexistent/templates: cannot read the template folder"), std::string::npos);
}

}  // namespace

namespace {

// What a watcher of a scene must follow: a template's file, the templates
// nested in it and those its fields name, transitively; nothing else.
TEST(TemplateFiles, NestedAndNamedTemplatesAreFollowedTransitively) {
  datatest::RegisterTestComponents();
  TemplateLibrary lib;
  lib.AddSource("Leaf", R"({"name": "Leaf"})", "t/Leaf.json");
  lib.AddSource("Spawner", R"({"name": "Spawner", "components": [{"type": "Mover", "fields": {"spawn": "Leaf"}}]})",
                "t/Spawner.json");
  // Leaf is reached only in two steps of different kinds: Outer nests Spawner as a child, and
  // Spawner names Leaf in a field.
  lib.AddSource("Outer", R"({"name": "Outer", "children": [{"template": "Spawner", "name": "S"}]})", "t/Outer.json");
  // Naming itself in a spawn field is allowed and compiles, unlike a template that has itself as a
  // child, which would never stop growing.
  lib.AddSource("Loop", R"({"name": "Loop", "components": [{"type": "Mover", "fields": {"spawn": "Loop"}}]})",
                "t/Loop.json");
  // Nothing refers to this one, so it must not turn up in the results below.
  lib.AddSource("Other", R"({"name": "Other"})", "t/Other.json");
  ASSERT_TRUE(lib.Compile()) << ::testing::PrintToString(lib.problems());

  using Files = std::vector<std::string>;
  // The expected order is alphabetical; following the references from Outer would give Outer,
  // Spawner, Leaf.
  EXPECT_EQ(lib.FilesUsedBy({"Outer"}), (Files{"t/Leaf.json", "t/Outer.json", "t/Spawner.json"}));
  // The unknown name "Nope" adds no file and does not spoil the answer for the others.
  EXPECT_EQ(lib.FilesUsedBy({"Loop", "Nope"}), (Files{"t/Loop.json"})) << "a template naming itself ends";
  EXPECT_EQ(lib.FilesUsedBy({}), Files{});
}

}  // namespace
