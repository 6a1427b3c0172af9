// Layer names and the collision matrix from data/physics.json.
#include <fstream>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// The settings table is shared static state, so each test starts and ends on the defaults; without
// the reset in TearDown, a table loaded here would leak into whatever test runs next. The console
// is muted because several tests provoke warnings and errors on purpose.
class PhysicsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    PhysicsSettings::ResetToDefaults();
  }
  void TearDown() override {
    PhysicsSettings::ResetToDefaults();
    Log::SetConsoleEnabled(true);
  }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before a caller loads it. The full path is returned so that a test can also look for it
  // in the log.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(PhysicsSettingsTest, TheShippedFileIsTheBuiltInTable) {
  // ASSERT, because a rejected load leaves the defaults in force and the comparison below would
  // then pass without the file having been used.
  ASSERT_TRUE(PhysicsSettings::Load(std::string(UNDERFOOT_DATA_DIR) + "/physics.json"));
  EXPECT_TRUE(PhysicsSettings::Active() == PhysicsSettings::Defaults());
}

TEST_F(PhysicsSettingsTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 13);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::LayerToName(4), "3rd Part Enemy");
  // Both numbers give an empty name for different reasons: 40 lies beyond the 32 possible layers,
  // while 20 is in range but has no name in the default table.
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  EXPECT_EQ(LayerMask::LayerToName(20), "");
  LogCapture log;
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Moving Platform", "Non-Player Detector"}), (1 << 1) | (1 << 5) | (1 << 6));
  // An unknown name adds no bit and is warned about, so the mask is just Ground's bit, 2.
  EXPECT_EQ(LayerMask::GetMask({"Ground", "Grond"}), 1 << 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Grond"));
}

TEST_F(PhysicsSettingsTest, AValidFileReplacesTheTable) {
  // The position in the list is the layer number: Water is 1, the empty text holds slot 2 without
  // naming it, and Fish is 3.
  std::string path = Write("physics_ok.json", R"({"layers": ["Default", "Water", "", "Fish"],
                                                  "ignoredPairs": [["Water", "Fish"]],
                                                  "notes": {"Water / Fish": "fish swim through water"}})");
  ASSERT_TRUE(PhysicsSettings::Load(path));
  EXPECT_EQ(LayerMask::NameToLayer("Fish"), 3);
  // A loaded table replaces the old one instead of being merged into it, so the default names are
  // gone.
  EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
  EXPECT_FALSE(PhysicsSettings::Active().Collides(1, 3));
  EXPECT_TRUE(PhysicsSettings::Active().Collides(0, 3));
}

TEST_F(PhysicsSettingsTest, BadFilesAreRejectedWithTheFileAndTheProblem) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  // Names L0 to L32, one more than the limit. The string must outlive the loop below, whose last
  // case keeps only its c_str().
  const std::string many = [] {
    std::string s = R"({"layers": [)";
    for (int i = 0; i < 33; ++i) s += (i ? ",\"L" : "\"L") + std::to_string(i) + "\"";
    return s + "]}";
  }();
  for (const Case& c : {Case{"broken.json", "{\n\"layers\": [\"Default\",\n}", ":3:1: malformed JSON"},
                        Case{"unknown_layer.json", R"({"layers": ["Default"], "ignoredPairs": [["Default", "Grond"]]})",
                             "ignoredPairs[0]: unknown layer 'Grond'"},
                        Case{"short_pair.json", R"({"layers": ["Default"], "ignoredPairs": [["Default"]]})",
                             "ignoredPairs[0]: expected two layer names"},
                        Case{"twice.json", R"({"layers": ["Default", "Default"]})", "used twice"},
                        Case{"no_layers.json", R"({"ignoredPairs": []})", "\"layers\" must be"},
                        Case{"typo_key.json", R"({"layers": ["Default"], "ignoredPair": []})", "unknown key 'ignoredPair'"},
                        Case{"bad_notes.json", R"({"layers": ["Default"], "notes": {"Default": 1}})",
                             "\"notes\" must be an object of texts"},
                        Case{"too_many.json", many.c_str(), "at most 32"}}) {
    // A fresh capture per case keeps an earlier case's error from satisfying this one's checks.
    LogCapture log;
    std::string path = Write(c.file, c.text);
    EXPECT_FALSE(PhysicsSettings::Load(path)) << c.file;
    EXPECT_TRUE(log.Contains(LogLevel::Error, path)) << c.file;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.file << ": " << (log.Entries().empty() ? "" : log.Entries().back().message);
    EXPECT_TRUE(PhysicsSettings::Active() == PhysicsSettings::Defaults()) << c.file << ": the table in force is kept";
  }
  LogCapture log;
  EXPECT_FALSE(PhysicsSettings::Load(::testing::TempDir() + "does_not_exist.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "does_not_exist.json: physics settings does not exist"));
}

}  // namespace
}  // namespace physics_test
