// Text that is not valid UTF-8: found where it starts, and written out with
// replacement characters instead of aborting the program.
#include <gtest/gtest.h>

#include "engine/app/SceneDump.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"

using namespace engine;

TEST(TextOutputTest, FindsTheFirstByteThatIsNotUtf8) {
  struct Case {
    std::string text;
    size_t bad;
  };
  const size_t none = std::string_view::npos;
  const Case cases[] = {
      {"plain", none},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\x84", none},  // 2, 3 and 4 byte forms
      {"ab\xff", 2},
      {"a\xc3", 1},                 // cut short
      {"\xc0\xaf", 0},              // overlong '/'
      {"x\xed\xa0\x80", 1},         // a UTF-16 surrogate
      {"\xf4\x90\x80\x80", 0},      // above U+10FFFF
      {"ok\xe2\x82", 2},            // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(FindInvalidUtf8(c.text), c.bad) << ::testing::PrintToString(c.text);
  EXPECT_EQ(ValidUtf8("a\xff" "b"), "a\xef\xbf\xbd" "b");
}

TEST(TextOutputTest, SceneDumpAndStoreDumpReplaceBadText) {
  Runtime rt;
  rt.scene().CreateEntity("Check\xc3point");
  std::string scene = DumpJson(DumpScene(rt.scene()), 2);
  EXPECT_NE(scene.find("Check\xef\xbf\xbdpoint"), std::string::npos) << scene;

  auto store = PreferenceStore::OpenInMemory();
  store->SetString("World01loadScene", "World \xff" "01");
  std::string prefs = DumpJson(store->Dump());
  EXPECT_EQ(prefs, "{\"World01loadScene\":\"World \xef\xbf\xbd" "01\"}");
}
