// FileWatch: a saved file is reported once it has stopped changing, and only
// once per change.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/app/FileWatch.h"
#include "support/RunGame.h"

using engine::FileWatch;

namespace {

using namespace std::chrono_literals;

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(FileWatch, ReportsAChangeOnceItHasHeldStillForAnInterval) {
  const std::string dir = test::TempDir("underfoot-watch");
  const std::string map = dir + "/map.tmx", other = dir + "/other.json";
  Write(map, "one");
  Write(other, "x");
  FileWatch watch(100ms);
  FileWatch::Clock::time_point t{};
  watch.Reset({map, other}, t);

  EXPECT_TRUE(watch.Poll(t += 100ms).empty()) << "nothing changed";
  Write(map, "one two");  // the editor's first go
  EXPECT_TRUE(watch.Poll(t += 50ms).empty()) << "between polls nothing is looked at";
  EXPECT_TRUE(watch.Poll(t += 50ms).empty()) << "just changed: it may still be written";
  Write(map, "one two three");  // and its second
  EXPECT_TRUE(watch.Poll(t += 100ms).empty());
  EXPECT_EQ(watch.Poll(t += 100ms), std::vector<std::string>{map}) << "steady for one interval";
  watch.Accept();
  EXPECT_TRUE(watch.Poll(t += 100ms).empty()) << "a handled change is not reported again";

  // A file replaced by renaming a new one over it (same size) counts, and so
  // does a file that went missing.
  Write(other + ".new", "y");
  std::filesystem::rename(other + ".new", other);
  std::filesystem::remove(map);
  watch.Poll(t += 100ms);
  EXPECT_EQ(watch.Poll(t += 100ms), (std::vector<std::string>{map, other}));
  std::filesystem::remove_all(dir);
}

}  // namespace
