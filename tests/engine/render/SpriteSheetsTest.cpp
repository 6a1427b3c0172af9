// Sprite keys, sheet files and the sorting layer list: what the data checker reports.
#include "engine/render/SpriteRef.h"
#include "RenderFixture.h"

using namespace engine;

namespace {

class SpriteSheetsTest : public rtest::DataDir {};

TEST_F(SpriteSheetsTest, FindsFramesAndExplainsWhatIsMissing) {
  // The found frame also fixes the units: x stays in pixels, while worldSize is in world units.
  const SpriteFrame* f = SpriteSheets::Find("test/pivot_bl");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->x, 64);
  EXPECT_FLOAT_EQ(f->pivot.x, 0);
  EXPECT_FLOAT_EQ(f->worldSize().x, 1);

  // Cut off in its first line, hence the ":1:" after the path in the expected message.
  WriteFile("sprites/broken.json", "{\"frames\": {");
  std::filesystem::create_directories(Path("sprites/folder.json"));
  // This sheet and the next have no frames at all, so asking for frame 'a' must report the image
  // before the missing frame.
  WriteFile("sprites/noimage.json", R"({"image": "gone.png", "frames": {}})");
  WriteFile("sprites/escape.json", R"({"image": "../secret.png", "frames": {}})");
  WriteFile("sprites/badframe.json", R"({"image": "test.png", "frames": {"a": {"x": 0, "y": 0, "w": 0, "h": 16}}})");
  // Each message is only a part of the full error text. A key splits at its first slash, so
  // "../etc/passwd" asks for a sheet named "..".
  struct Case {
    const char* key;
    std::string message;
  } cases[] = {
      {"test/nope", "sprite 'test/nope': no frame 'nope' in " + Path("sprites/test.json")},
      {"ghost/walk", "sprite 'ghost/walk': no sprite sheet 'ghost'"},
      {"../etc/passwd", "no sprite sheet '..'"},
      {"justaname", "expected \"sheet/frame\""},
      {"broken/a", Path("sprites/broken.json") + ":1:"},
      {"folder/a", "no sprite sheet 'folder' (" + Path("sprites/folder.json") + " is a folder, not a file)"},
      {"noimage/a", "image " + Path("sprites/gone.png") + " not found"},
      {"escape/a", "\"image\" must be a file name in the sprites folder"},
      {"badframe/a", "frame 'a' needs x, y >= 0 and w, h > 0"},
  };
  for (auto& c : cases) {
    // Fresh for each case, so a text left from the case before cannot make this one pass.
    std::string err;
    EXPECT_EQ(SpriteSheets::Find(c.key, &err), nullptr) << c.key;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.key << ": " << err;
    SpriteRef ref(c.key);
    std::string resolveErr;
    EXPECT_FALSE(ref.Resolve(resolveErr));
    // A reference must report the very text Find gives, not a wording of its own.
    EXPECT_EQ(resolveErr, err);
  }
  std::string err;
  EXPECT_TRUE(SpriteRef("").Resolve(err));  // no sprite is allowed
  EXPECT_TRUE(SpriteRef("test/quad").Resolve(err));
}

TEST_F(SpriteSheetsTest, SortingLayersComeFromTheDataFileWhenItIsSound) {
  EXPECT_EQ(SortingLayers::Index("Background"), 0);
  EXPECT_EQ(SortingLayers::Index("UI"), 4);  // built-in list while the folder has none
  WriteFile("sorting_layers.json", R"(["Sky", "Default", "Front"])");
  // The lookups above have already settled on the built-in list; without the reset the new file
  // would go unnoticed.
  SortingLayers::Reset();
  EXPECT_EQ(SortingLayers::Index("Front"), 2);
  EXPECT_EQ(SortingLayers::Index("Level"), 1);  // unknown: as "Default"

  // Captures from here on, so both failed loads below leave their messages in it.
  LogCapture log;
  // In this list "Front" would be 1, so the 2 expected below can only come from the list before
  // it.
  WriteFile("sorting_layers.json", R"(["Sky", "Front"])");
  EXPECT_FALSE(SortingLayers::Load(Path("sorting_layers.json")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "must contain \"Default\""));
  EXPECT_EQ(SortingLayers::Index("Front"), 2);  // the previous list stays
  WriteFile("sorting_layers.json", "{nope");
  EXPECT_FALSE(SortingLayers::Load(Path("sorting_layers.json")));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "malformed JSON"));
}

}  // namespace
