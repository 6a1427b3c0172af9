// Maps: world positions, merged colliders, hierarchy, properties, links, and
// the messages for each kind of bad map.
#include <gtest/gtest.h>

#include "DataTestComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/data/MapLoader.h"
#include "engine/data/SceneInfo.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/data/TileRects.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/TilemapRenderer.h"

using namespace engine;
using datatest::Mover;
using datatest::Sensor;

namespace {

// Each test gets a fresh fixture, so scene and templates start anew, while state kept outside it
// (component registrations, the data directory, Mover's counters) carries over from test to test.
// Tests of the fixture level call LoadLevel and look entities up in the runtime's scene; the
// others load map text of their own through lib and build into separate scenes, or expect the load
// to fail.
class MapLoaderTest : public ::testing::Test {
 protected:
  // Runs before every test, bad maps included, so the registration has to stand being repeated.
  // Components are registered before the templates are read, because templates are made of them. A
  // fatal failure here makes gtest skip the test body.
  void SetUp() override {
    datatest::RegisterTestComponents();
    Assets::SetDataDir(datatest::FixtureData());
    ASSERT_TRUE(lib.LoadDirectory(datatest::FixtureData() + "/templates")) << ::testing::PrintToString(lib.problems());
  }
  // Also used for maps given as text: no such file has to exist then, but relative tileset and
  // image paths such as "../tilesets/tiles.tsx" still need a place to start from.
  std::string ScenePath(const std::string& file) { return datatest::FixtureData() + "/scenes/" + file; }

  /// Loads the fixture level into the runtime's scene the way a scene load does.
  void LoadLevel() {
    // Problems are collected rather than thrown, and printed when the load yields no map. ASSERT
    // macros can only stand in a function returning void, so the result is left in the runtime's
    // scene instead of being returned.
    std::vector<std::string> problems;
    MapLoader loader(lib);
    // Loading only prepares the map and touches no scene; entities appear with Build below. That
    // split is what lets one loaded map be built several times.
    auto map = loader.LoadFile(ScenePath("level.tmx"), problems);
    ASSERT_NE(map, nullptr) << ::testing::PrintToString(problems);
    // The counters are static and outlive a test, so they are cleared before this build; otherwise
    // an earlier test's Awake calls would be counted in this one.
    Mover::awakeCount = 0;
    Mover::awakeWithoutListTarget = 0;
    // Held from before Build to the end of this function, so no Awake runs while links are still
    // being set. As the last local declared it is also the first destroyed, while the map still
    // exists. Tests may rely on Awake having run once LoadLevel returns, without a frame.
    Scene::DeferAwake guard(runtime.scene());
    map->Build(runtime.scene());
  }
  // Takes a path from the root with '/' between names, such as "Things/H/Inner", and gives null
  // when there is no such entity.
  Entity* Find(const std::string& path) { return runtime.scene().Find(path); }
  // Searches by bare name, wherever the entity hangs in the tree. The first match in the scene's
  // entity list wins, so use it only for names that occur once.
  Entity* FindAny(const std::string& name) {
    for (auto& e : runtime.scene().entities())
      if (e->name() == name) return e.get();
    return nullptr;
  }

  Runtime runtime;
  TemplateLibrary lib;
};

// Pixels become units by dividing by 16, and y is flipped about the map's height of 160 px. First:
// its centre is (32 + 8, 48 + 16) = (40, 64) px, so x = 40 / 16 = 2.5 and y = (160 - 64) / 16 = 6.
TEST_F(MapLoaderTest, ObjectsSitAtTheirCentresWithYUp) {
  LoadLevel();
  struct Case {
    const char* path;
    Vec3 world;
  } cases[] = {
      {"Things/First", {2.5f, 6, 0}},     // rectangle (32, 48) 16x32 px
      {"Things/Spawn", {5, 9, 0}},        // point (80, 16)
      {"Things/Tile", {1.5f, 0.5f, 0}},   // tile object, anchored bottom-left at (16, 160)
      {"Things/H", {10, 5, 0}},           // zero-size object = point
      {"Spawn Points/A", {2, 10, 0}},     // layer offset (16, -16) px
  };
  for (auto& c : cases) {
    Entity* e = Find(c.path);
    ASSERT_NE(e, nullptr) << c.path;
    // Exact comparison works because the expected values are whole or half units, which floats
    // hold without rounding. The turned box below goes through a sine and cosine and needs a
    // tolerance.
    EXPECT_EQ(e->transform().position(), c.world) << c.path << " at " << e->transform().position().x << ", "
                                                  << e->transform().position().y;
  }
  // The rectangle sized the template's box collider.
  EXPECT_EQ(Find("Things/First")->GetComponent<BoxCollider2D>()->size, Vec2(1, 2));

  // Tiled turns a rectangle clockwise about its top-left corner: a 32 x 16 px
  // box at (160, 32) turned by 90 degrees has its centre at (152, 48) px, and
  // the entity turns the other way round (counter-clockwise is positive here).
  Entity* turned = Find("Things/Turned");
  ASSERT_NE(turned, nullptr);
  // From the centre (152, 48) px: 152 / 16 = 9.5 and (160 - 48) / 16 = 7.
  EXPECT_NEAR(turned->transform().position().x, 9.5f, 1e-4f);
  EXPECT_NEAR(turned->transform().position().y, 7.0f, 1e-4f);
  EXPECT_FLOAT_EQ(turned->transform().rotation(), -90.0f);
  // The collider keeps the size before turning, 32 x 16 px = 2 x 1 units. Swapping it to 1 x 2
  // would apply the quarter turn twice, as the entity's rotation already turns the box.
  EXPECT_EQ(turned->GetComponent<BoxCollider2D>()->size, Vec2(2, 1));
}

TEST_F(MapLoaderTest, LayersBecomeEntitiesWithChildrenInFileOrder) {
  LoadLevel();
  Entity* spawns = Find("Spawn Points");
  ASSERT_NE(spawns, nullptr);
  // Fatal, so that the three GetChild calls below are only made when those children exist.
  ASSERT_EQ(spawns->transform().childCount(), 3);
  EXPECT_EQ(spawns->transform().GetChild(0)->entity().name(), "A");
  EXPECT_EQ(spawns->transform().GetChild(1)->entity().name(), "B");
  EXPECT_EQ(spawns->transform().GetChild(2)->entity().name(), "C");

  std::vector<std::string> roots;
  for (Entity* r : runtime.scene().RootEntities()) roots.push_back(r->name());
  // Tile layers and object layers alike become roots, in the order of the file. Nothing else may
  // appear here: an object left without its layer as parent would show up as an extra root.
  EXPECT_EQ(roots, (std::vector<std::string>{"Ground", "Deco", "Things", "Spawn Points"}));

  // Nested template children come along with an object's instance.
  Entity* inner = Find("Things/H/Inner");
  ASSERT_NE(inner, nullptr);
  // Links inside a template must lead to this instance's own parts. If they still led to the
  // template's entities, the pointers would differ from the ones found in the scene.
  EXPECT_EQ(Find("Things/H")->GetComponent<Mover>()->other.get(), inner->GetComponent<Mover>());
  EXPECT_EQ(inner->GetComponent<Mover>()->target.get(), inner->FindChild("Lid"));

  // Reached through a static accessor, so it tells of the latest load and must be read after
  // LoadLevel. Width and height count tiles, not pixels.
  const SceneInfo& info = SceneInfo::Current();
  EXPECT_EQ(info.name, "Fixture Level");
  EXPECT_EQ(info.width, 20);
  EXPECT_EQ(info.height, 10);
  EXPECT_FLOAT_EQ(info.targetAspect, 1.5f);
  ASSERT_TRUE(info.hasBackgroundColor);
  // Red and blue differ (16 / 255 and 48 / 255), so reading the channels in the wrong order fails
  // here.
  EXPECT_FLOAT_EQ(info.backgroundColor.r, 0x10 / 255.0f);
  EXPECT_FLOAT_EQ(info.backgroundColor.b, 0x30 / 255.0f);
  EXPECT_FLOAT_EQ(info.backgroundColor.a, 1);
  EXPECT_EQ(info.properties.at("music"), "overworld");
}

TEST_F(MapLoaderTest, CollisionLayerBecomesMergedStaticBoxes) {
  LoadLevel();
  Entity* ground = Find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->tag(), "Platform");
  // This is the physics layer, which has nothing to do with the map layer except that both are
  // called "Ground" here. Looking it up by name keeps the test free of the layer's number.
  EXPECT_EQ(ground->layer(), LayerMask::NameToLayer("Ground"));
  auto boxes = ground->GetComponents<BoxCollider2D>();
  // The boxes come in the order of their top rows, from the top of the map down. The 3x2 block
  // fills x 10 to 13 and y 2 to 4, so its centre is (11.5, 3). The two-tile run lies directly on
  // the floor but stays a box of its own, since only runs of equal span merge.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0]->size, Vec2(3, 2));  // the 3x2 block
  EXPECT_EQ(boxes[0]->offset, Vec2(11.5f, 3));
  EXPECT_EQ(boxes[1]->size, Vec2(2, 1));
  EXPECT_EQ(boxes[1]->offset, Vec2(1, 1.5f));
  EXPECT_EQ(boxes[2]->size, Vec2(20, 1));  // the floor
  EXPECT_EQ(boxes[2]->offset, Vec2(10, 0.5f));

  auto* tiles = ground->GetComponent<TilemapRenderer>();
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->width(), 20);
  // Tiles are addressed by column and row with row 0 at the top. Row 9 is thus the bottom row, the
  // same one whose collider sits at y = 0.5.
  EXPECT_EQ(tiles->TileAt(0, 9), 1);
  ASSERT_EQ(tiles->tilesets().size(), 1u);
  EXPECT_EQ(tiles->tilesets()[0].image, "images/tiles.png");

  // zlib-compressed base64 data, flip bits kept for the renderer.
  Entity* deco = Find("Deco");
  ASSERT_NE(deco, nullptr);
  // Only a layer marked for collision gets boxes; this one is just drawn.
  EXPECT_TRUE(deco->GetComponents<BoxCollider2D>().empty());
  auto* decoTiles = deco->GetComponent<TilemapRenderer>();
  ASSERT_NE(decoTiles, nullptr);
  EXPECT_EQ(decoTiles->TileAt(0, 0), 3);
  // Index 199 is the last cell: row 9 * 20 + column 19. The value is tile 4 with the top bit set
  // as a flip flag, so code that wants the plain tile number has to mask the flags off. The cast
  // allows comparing it with an unsigned constant.
  EXPECT_EQ(static_cast<unsigned>(decoTiles->gids()[199]), 0x80000004u);
}

TEST_F(MapLoaderTest, PropertiesOverrideFieldsAndLinkObjectsInAnyOrder) {
  LoadLevel();
  Entity* first = Find("Things/First");
  // Object 4 is inactive and re-parented under First, keeping its world position.
  Entity* four = nullptr;
  // Re-parenting moved the object out of "Things", so it is searched for among First's children
  // rather than by its old path.
  for (auto* c : first->transform().children())
    if (c->entity().name() == "Box") four = &c->entity();
  ASSERT_NE(four, nullptr);
  EXPECT_FALSE(four->activeSelf());
  EXPECT_EQ(four->tag(), "Special");
  // First sits at (2.5, 6). Had the map position been taken as local to the new parent, the result
  // would be (9, 9.5).
  EXPECT_EQ(four->transform().position(), Vec3(6.5f, 3.5f, 0));

  auto* m = four->GetComponent<Mover>();
  EXPECT_FLOAT_EQ(m->speed, 4.5f);
  EXPECT_EQ(m->label, "hello");
  EXPECT_EQ(m->count, 7);
  EXPECT_EQ(m->names, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FLOAT_EQ(m->tint.r, 1);
  EXPECT_FLOAT_EQ(m->tint.g, 0);
  EXPECT_FLOAT_EQ(m->tint.a, 0x80 / 255.0f);
  // The field's type decides what an object id turns into: target holds the entity itself, other
  // holds the Mover found on the entity.
  EXPECT_EQ(m->target.get(), Find("Things/Spawn"));
  EXPECT_EQ(m->other.get(), first->GetComponent<Mover>());
  ASSERT_EQ(m->list.size(), 2u);
  EXPECT_EQ(m->list[0].get(), first->GetComponent<Mover>());
  // H also has a Mover on its child Inner; the link must take the one on the object itself.
  EXPECT_EQ(m->list[1].get(), Find("Things/H")->GetComponent<Mover>());  // a later object
  // The unchanged template values stay.
  EXPECT_EQ(first->GetComponent<Mover>()->label, "box");

  // Component.field picks one of two components with the same field.
  Entity* twin = FindAny("Twin");
  ASSERT_NE(twin, nullptr);
  // The two speeds get different values, so a property that reached the wrong component, or both,
  // is noticed.
  EXPECT_FLOAT_EQ(twin->GetComponent<Mover>()->speed, 2);
  EXPECT_FLOAT_EQ(twin->GetComponent<Sensor>()->speed, 3);
  EXPECT_FLOAT_EQ(twin->GetComponent<Sensor>()->range, 2);

  // Awake ran after every link was set (object 4 is inactive: no Awake for it).
  EXPECT_EQ(Mover::awakeWithoutListTarget, 0);
  // Guards the check above: with no Awake call at all, the count of missing targets would be 0 as
  // well.
  EXPECT_GT(Mover::awakeCount, 0);
}

// Object 1 in the first layer names object 3 in the second, and object 3 names object 1. Neither
// layer can be finished before the other, so links can only be resolved once all objects exist.
TEST_F(MapLoaderTest, LinksBetweenLayersPointIntoEachBuildOfTheMap) {
  const std::string text =
      R"(<map orientation="orthogonal" width="4" height="2" tilewidth="16" tileheight="16">)"
      R"(<objectgroup id="1" name="A"><object id="1" name="A1" type="Box" x="0" y="0"><properties>)"
      R"(<property name="other" type="object" value="3"/><property name="list" value="3,1"/></properties></object>)"
      R"(</objectgroup><objectgroup id="2" name="B"><object id="2" name="P" x="16" y="0"><point/></object>)"
      R"(<object id="3" name="B3" type="Box" x="32" y="0"><properties><property name="target" type="object" value="2"/>)"
      R"(<property name="other" type="object" value="1"/></properties></object></objectgroup></map>)";
  std::vector<std::string> problems;
  MapLoader loader(lib);
  auto map = loader.LoadText(text, ScenePath("links.tmx"), problems);
  ASSERT_NE(map, nullptr) << ::testing::PrintToString(problems);
  // A restart builds the same prepared map again: each build links among its own objects.
  Scene first, second;
  // Both scenes outlive the loop. The final check then compares two living entities; a scene
  // destroyed between rounds could give its addresses to the next one.
  for (Scene* scene : {&first, &second}) {
    scene->SetPrototypeStore(true);
    map->Build(*scene);
    Mover* a = scene->Find("A/A1")->GetComponent<Mover>();
    Mover* b = scene->Find("B/B3")->GetComponent<Mover>();
    // Compared with the Mover of the same scene: a second build that reused pointers from the
    // first would fail in the second round.
    EXPECT_EQ(a->other.get(), b) << "a link to another layer";
    ASSERT_EQ(a->list.size(), 2u);
    EXPECT_EQ(a->list[0].get(), b);
    EXPECT_EQ(a->list[1].get(), a);
    // The map sets no target for A1, so the template's link stays, and it must lead to this
    // instance's Lid.
    EXPECT_EQ(a->target.get(), scene->Find("A/A1/Lid")) << "a link inside the template";
    EXPECT_EQ(b->target.get(), scene->Find("B/P"));
    EXPECT_EQ(b->other.get(), a) << "a link back to the first layer";
  }
  EXPECT_NE(first.Find("A/A1"), second.Find("A/A1"));
}

// The part before '/' walks down to a child of the instance; the rest is read like any property
// name, so "Inner/Mover.count" may also name the component.
TEST_F(MapLoaderTest, APropertyWithAChildPathSetsAFieldOfThatChild) {
  const std::string text =
      R"(<map orientation="orthogonal" width="4" height="2" tilewidth="16" tileheight="16">)"
      R"(<objectgroup id="1" name="A"><object id="1" name="H" type="Holder" x="0" y="0"><properties>)"
      R"(<property name="Inner/speed" type="float" value="4"/><property name="Inner/Mover.count" type="int" value="3"/>)"
      R"(<property name="label" value="root"/></properties></object></objectgroup></map>)";
  std::vector<std::string> problems;
  MapLoader loader(lib);
  auto map = loader.LoadText(text, ScenePath("child.tmx"), problems);
  ASSERT_NE(map, nullptr) << ::testing::PrintToString(problems);
  Scene scene;
  map->Build(scene);
  Mover* root = scene.Find("A/H")->GetComponent<Mover>();
  Mover* inner = scene.Find("A/H/Inner")->GetComponent<Mover>();
  EXPECT_EQ(inner->speed, 4);
  EXPECT_EQ(inner->count, 3);
  EXPECT_EQ(root->label, "root");
  // Root and child both have a Mover with a speed, so a path that was dropped would put the 4
  // here.
  EXPECT_EQ(root->speed, 0) << "the root keeps its own field";
  EXPECT_EQ(inner->label, "box") << "the child keeps what it did not get";
}

// Rectangles are x, y, width, height with y counted downwards. Second case: row 0 has runs at
// column 0 and column 2, row 1 one run of three. No spans are equal, so all three stay apart, even
// though column 0 is solid in both rows. Third case: rows 0 and 1 share the span at column 0 and
// become one 1 x 2 rectangle.
TEST(TileRects, MergesRowRunsThenEqualSpans) {
  struct Case {
    int w, h;
    std::vector<int> cells;
    std::vector<TileRect> rects;
  } cases[] = {
      {3, 2, {1, 1, 1, 1, 1, 1}, {{0, 0, 3, 2}}},
      {3, 2, {1, 0, 1, 1, 1, 1}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 3, 1}}},
      {2, 3, {1, 0, 1, 0, 0, 1}, {{0, 0, 1, 2}, {1, 2, 1, 1}}},
      {2, 2, {0, 0, 0, 0}, {}},
  };
  for (auto& c : cases) {
    // Cells are listed row by row, width * height of them, and any nonzero number is solid.
    std::vector<bool> solid(c.cells.begin(), c.cells.end());
    // Compares the order too, so the merge has to give its rectangles in a fixed order, by top row
    // and then by column.
    EXPECT_EQ(MergeSolidCells(c.w, c.h, solid), c.rects);
  }
}

// ---------------------------------------------------------------- bad maps

std::string MapText(const std::string& body, const std::string& tileset = "") {
  return "<?xml version=\"1.0\"?>\n"
         "<map version=\"1.8\" orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"16\" tileheight=\"16\">\n" +
         (tileset.empty() ? std::string("<tileset firstgid=\"1\" source=\"../tilesets/tiles.tsx\"/>\n") : tileset) +
         body + "</map>\n";
}
std::string Objects(const std::string& objects) { return "<objectgroup id=\"1\" name=\"Things\">\n" + objects + "</objectgroup>\n"; }

struct BadMap {
  std::string text;
  // A part of the expected problem, not the whole text; it may start in the middle of the file
  // name, as "bad.tmx:5:" does.
  const char* message;
};

// Takes only the parameter interface from gtest, because the fixture already derives from Test and
// a second Test base would make it ambiguous.
class BadMapTest : public MapLoaderTest, public ::testing::WithParamInterface<BadMap> {};

TEST_P(BadMapTest, IsRejectedWithFileLineAndWhatIsWrong) {
  std::vector<std::string> problems;
  MapLoader loader(lib);
  // The second argument locates files the map refers to; the last is the name that problems are
  // reported under, which keeps machine-dependent paths out of the messages.
  auto map = loader.LoadText(GetParam().text, ScenePath("bad.tmx"), problems, "data/scenes/bad.tmx");
  // Not fatal, so that the problems are still searched and printed if a map comes back.
  EXPECT_EQ(map, nullptr);
  bool found = false;
  // One and the same problem must hold the expected text and begin with the file's name. Further
  // problems beside it are allowed.
  for (auto& p : problems) found = found || (p.find(GetParam().message) != std::string::npos && p.starts_with("data/scenes/bad.tmx:"));
  EXPECT_TRUE(found) << "expected '" << GetParam().message << "' in " << ::testing::PrintToString(problems);
}

// Some numbers depend on each other. The first text is 14 characters long, hence 1:14 for its
// sudden end. Tile 9 is the eighth value in rows of four, so column 3, row 1, and it is only an
// error while the fixture's tileset has fewer than nine tiles. An image of 65536 x 65536 px with 1
// px tiles gives 2^32 tiles, which a 32-bit product would wrap to 0 and let through.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMapTest,
    ::testing::Values(
        BadMap{"<map width=\"4\"", "bad.tmx:1:14: malformed XML"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Boxx\" x=\"0\" y=\"0\"/>\n")),
               "bad.tmx:5: object 42 (Boxx): unknown template 'Boxx' (did you mean 'Box'?)"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\">\n<properties>\n"
                               "<property name=\"sped\" type=\"float\" value=\"1\"/>\n</properties></object>\n")),
               "bad.tmx:7: object 42 (Box): unknown field 'sped' (did you mean 'speed'?)"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"speed\" type=\"bool\" value=\"true\"/></properties></object>\n")),
               "object 42 (Box): Mover: field 'speed': expected a number, got a bool"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"count\" value=\"many\"/></properties></object>\n")),
               "field 'count': expected a whole number, got a string \"many\""},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"target\" type=\"object\" value=\"99\"/></properties></object>\n")),
               "field 'target': reference to missing object 99"},
        BadMap{MapText(Objects("<object id=\"1\" name=\"Marker\" x=\"0\" y=\"0\"/>\n"
                               "<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"other\" type=\"object\" value=\"1\"/></properties></object>\n")),
               "field 'other': object 1 has no Mover"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Twin\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"speed\" type=\"float\" value=\"1\"/></properties></object>\n")),
               "object 42 (Twin): field 'speed' is ambiguous: use 'Mover.speed' or 'Sensor.speed'"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"layer\" value=\"Sky\"/></properties></object>\n")),
               "object 42 (Box): unknown layer 'Sky'"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"tag\" type=\"int\" value=\"3\"/></properties></object>\n")),
               "object 42 (Box): property 'tag' must be a string, not int"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"parent\" type=\"object\" value=\"7\"/></properties></object>\n")),
               "object 42 (Box): parent: reference to missing object 7"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Holder\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"Iner/speed\" type=\"float\" value=\"1\"/></properties></object>\n")),
               "object 42 (Holder): no child 'Iner' for property 'Iner/speed' (did you mean 'Inner'?)"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Holder\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"Inner/sped\" type=\"float\" value=\"1\"/></properties></object>\n")),
               "object 42 (Holder) child 'Inner': unknown field 'sped' (did you mean 'speed'?)"},
        BadMap{MapText(Objects("<object id=\"4\" x=\"0\" y=\"0\"/>\n<object id=\"4\" x=\"0\" y=\"0\"/>\n")),
               "object 4: the id is used twice"},
        BadMap{MapText("", "<tileset firstgid=\"1\" source=\"../tilesets/none.tsx\"/>\n"),
               "missing tileset '"},
        BadMap{MapText("", "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1\" columns=\"1\">"
                           "<image source=\"nope.png\" width=\"16\" height=\"16\"/></tileset>\n"),
               "tileset 't': missing image '"},
        BadMap{MapText("<layer id=\"1\" name=\"G\" width=\"4\" height=\"2\"><data encoding=\"csv\">0,0,0,0,0,0,0,9</data></layer>\n"),
               "layer 'G': tile id 9 at column 3, row 1 is in no tileset of the map"},
        BadMap{MapText("<layer id=\"1\" name=\"G\" width=\"4\" height=\"2\"><data encoding=\"csv\">0,0,0</data></layer>\n"),
               "layer 'G': the tile data holds 3 tiles, the layer has 8 cells"},
        BadMap{MapText("<layer id=\"1\" name=\"G\" width=\"4\" height=\"2\"><data encoding=\"base64\" compression=\"zlib\">AAAA</data></layer>\n"),
               "layer 'G': the compressed tile data is damaged"},
        BadMap{MapText("<layer id=\"1\" name=\"G\" width=\"4\" height=\"2\"><properties><property name=\"collision\" type=\"bool\" value=\"true\"/>"
                       "<property name=\"layer\" value=\"Sky\"/></properties><data encoding=\"csv\">0,0,0,0,0,0,0,1</data></layer>\n"),
               "layer 'G': unknown layer 'Sky'"},
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"speed\" type=\"class\" value=\"\"/></properties></object>\n")),
               "property 'speed' has type 'class'"},
        // Text that is not UTF-8 is damage, reported where it sits.
        BadMap{MapText(Objects("<object id=\"42\" type=\"Box\" x=\"0\" y=\"0\"><properties>"
                               "<property name=\"tag\" value=\"x\xff\xfey\"/></properties></object>\n")),
               "bad.tmx:5: <property> in object 42: attribute 'value' is not valid UTF-8 text"},
        BadMap{MapText(Objects("<object id=\"42\" name=\"Check\xc3point\" x=\"0\" y=\"0\"/>\n")),
               "bad.tmx:5: <object> 42: attribute 'name' is not valid UTF-8 text"},
        // A character reference to a lone surrogate in ASCII text is damage too.
        BadMap{MapText(Objects("<object id=\"42\" name=\"Check&#xD800;point\" x=\"0\" y=\"0\"/>\n")),
               "bad.tmx:5: <object> 42: attribute 'name' is not valid UTF-8 text"},
        BadMap{MapText("", "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" tileheight=\"16\">"
                           "<image source=\"../images/tiles.png\" width=\"2000000000\" height=\"2000000000\"/></tileset>\n"),
               "tileset 't': width=\"2000000000\" is not a whole number from 0 to 65536"},
        BadMap{MapText("", "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"1\" tileheight=\"1\">"
                           "<image source=\"../images/tiles.png\" width=\"65536\" height=\"65536\"/></tileset>\n"),
               "tileset 't': the image holds more than 16777216 tiles"},
        BadMap{MapText("", "<tileset firstgid=\"1\" source=\"../tilesets/tiles.tsx\"/>\n"
                           "<tileset firstgid=\"1\" name=\"u\" tilewidth=\"16\" tileheight=\"16\">"
                           "<image source=\"../images/tiles.png\" width=\"16\" height=\"16\"/></tileset>\n"),
               "tileset 'u': firstgid 1 is already the first tile of tileset '"}));

}  // namespace
