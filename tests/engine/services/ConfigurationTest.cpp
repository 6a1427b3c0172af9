/*
 * Checks how settings are loaded, overridden and read by type, and how the app services turn them
 * into a platform, store hosts and an app id. The loading tests read the shipped data folder or
 * lay out throwaway folders with Dirs, call Load, then read values back through the typed getters.
 * The service tests mostly skip files and fill a Configuration with Set. A LogCapture has to exist
 * before the calls whose messages a test looks for, so its place in each test matters.
 */
#include "engine/core/Log.h"
#include "engine/services/Configuration.h"
#include "engine/services/RecordingAppServices.h"
#include "engine/services/SdlAppServices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using namespace engine;

namespace {
// A temporary folder tree for one test: "data" plays the shipped folder and "user" the one with
// overrides. The destructor deletes it, so the object must outlive every Load that reads from it.
struct Dirs {
  fs::path root;
  Dirs() {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that test processes running side by side
    // share a folder.
    root = fs::temp_directory_path() / ("underfoot-config-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root / "data");
    fs::create_directories(root / "user");
  }
  ~Dirs() {
    // The overload with an error_code reports failure there instead of throwing; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Data() const { return (root / "data").string(); }
  std::string User() const { return (root / "user").string(); }
  // The temporary stream is flushed and closed at the end of the statement, so a Load right after
  // it sees the whole file. An existing config.json is replaced.
  void Write(const std::string& dir, const std::string& text) const { std::ofstream(root / dir / "config.json") << text; }
};

// Base for the tests with their own folders. The override test changes ads.enabled and
// store.iosHost; desktopCardSeconds and androidWebHost are there to show what an override leaves
// alone.
const char* const kShipped = R"({
  "app": {"identifier": "com.underfoot.game"},
  "store": {"androidWebHost": "play.example", "iosHost": "ios.example"},
  "ads": {"enabled": true, "desktopCardSeconds": 2.0}
})";
}  // namespace

// Every setting the game reads is in the shipped file with the type it is read
// as, and the file loads without a warning. The values themselves are the
// designers' to change.
TEST(Configuration, ShippedFileHasEverySettingTheGameReads) {
  Configuration config;
  // Created before Load so that warnings from the load and from the getters below both reach the
  // count at the end.
  LogCapture log;
  ASSERT_TRUE(config.Load(UNDERFOOT_DATA_DIR, ""));
  for (const char* key : {"app.identifier", "store.androidWebHost", "store.iosHost", "store.iosAppId",
                          "ads.interstitialId", "ads.rewardedId", "ads.secondServiceGameId", "probe.host",
                          "input.onScreenControls"}) {
    EXPECT_TRUE(config.Has(key)) << key;
    // The result is dropped on purpose: the call is made for the warning it logs when the entry is
    // not text.
    config.GetString(key);
  }
  for (const char* key : {"ads.desktopCardSeconds", "ads.desktopVideoSeconds", "probe.connectTimeoutSeconds",
                          "probe.timeoutSeconds"}) {
    EXPECT_TRUE(config.Has(key)) << key;
    config.GetNumber(key);
  }
  EXPECT_TRUE(config.Has("ads.enabled"));
  config.GetBool("ads.enabled", false);
  EXPECT_FALSE(config.Has("platform")) << "the platform comes from the system unless a user overrides it";
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << "a setting has the wrong type";
}

TEST(Configuration, UserOverrideReplacesEntriesAndKeepsTheRest) {
  Dirs dirs;
  dirs.Write("data", kShipped);
  // One override is nested and one uses a dotted key, so both spellings are covered. "platform" is
  // not in the shipped text and shows that an override can also add an entry.
  dirs.Write("user", R"({"ads": {"enabled": false}, "store.iosHost": "mirror.example", "platform": "android"})");
  Configuration config;
  LogCapture log;
  ASSERT_TRUE(config.Load(dirs.Data(), dirs.User()));
  // The default passed is the opposite of the expected value, here and after the reload, so
  // falling back to it would fail the test.
  EXPECT_FALSE(config.GetBool("ads.enabled", true));
  EXPECT_EQ(config.GetNumber("ads.desktopCardSeconds"), 2.0);  // sibling of an overridden value stays
  EXPECT_EQ(config.GetString("store.iosHost"), "mirror.example");
  EXPECT_EQ(config.GetString("store.androidWebHost"), "play.example");
  EXPECT_EQ(config.GetString("platform"), "android");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);

  // Loading again starts over rather than stacking on the old values.
  fs::remove(dirs.root / "user" / "config.json");
  // With the user file gone the load still succeeds: the override file is optional.
  ASSERT_TRUE(config.Load(dirs.Data(), dirs.User()));
  EXPECT_TRUE(config.GetBool("ads.enabled", false));
  EXPECT_FALSE(config.Has("platform"));
}

TEST(Configuration, BrokenFilesAreReportedWithPathAndReason) {
  // user is the text of the override file. Null means that the loop builds the content itself,
  // chosen by name. reason is a fragment expected in the warning.
  struct Case {
    const char* name;
    const char* user;
    const char* reason;
  };
  const Case cases[] = {
      {"syntax error", R"({"ads": {"enabled": fals}})", "malformed JSON"},
      {"not an object", R"([1, 2, 3])", "JSON object"},
      // Recursive walks of the document would overflow the stack.
      {"nested too deeply", nullptr, "nested deeper than 64 levels"},
      {"dotted key too deep", nullptr, "nests deeper than 64 levels"},
      {"a folder", nullptr, "is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dirs dirs;
    dirs.Write("data", kShipped);
    std::string name = c.name;
    // The branches below compare the names in the table, so a null case that is renamed ends up in
    // the last one, which makes a folder called config.json. The 100000 brackets are never closed,
    // yet the reason expected is the depth, not the syntax.
    if (c.user) dirs.Write("user", c.user);
    else if (name == "nested too deeply") dirs.Write("user", "{\"a\": " + std::string(100000, '[') + "}");
    else if (name == "dotted key too deep") dirs.Write("user", "{\"" + std::string(200000, '.') + "\": 1}");
    else fs::create_directories(dirs.root / "user" / "config.json");
    Configuration config;
    LogCapture log;
    // A broken override does not fail the load; true here goes with the shipped file having been
    // read.
    EXPECT_TRUE(config.Load(dirs.Data(), dirs.User()));
    std::string userFile = (dirs.root / "user" / "config.json").string();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, userFile));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
    EXPECT_TRUE(config.GetBool("ads.enabled", false));  // shipped values kept
  }

  Dirs dirs;  // no shipped file at all, then a folder in its place
  // The order of the reasons matters: the first pass runs with an empty data folder, and the
  // folder made at the end of its body is what the second pass finds.
  for (const char* reason : {"does not exist", "is a folder"}) {
    Configuration config;
    LogCapture log;
    EXPECT_FALSE(config.Load(dirs.Data(), ""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dirs.root / "data" / "config.json").string() + ": " + reason));
    // After a failed load the getters still work and hand back the caller's default.
    EXPECT_EQ(config.GetString("store.iosHost", "fallback"), "fallback");
    fs::create_directories(dirs.root / "data" / "config.json");
  }
}

TEST(Configuration, WrongTypeGivesDefaultWithWarningAndSetUsesDottedPaths) {
  Configuration config;
  config.Set("ads.enabled", "yes");
  config.Set("ads.desktopCardSeconds", 3);
  config.Set("store.iosHost", 5);
  // Starts after the Set calls, so the warnings found below come from the getters.
  LogCapture log;
  // The text "yes" is not a flag, so the default comes back. As the default is true as well, it is
  // the warning checked further down that tells the two apart.
  EXPECT_TRUE(config.GetBool("ads.enabled", true));
  EXPECT_EQ(config.GetNumber("ads.desktopCardSeconds"), 3.0);  // integers are numbers too
  EXPECT_EQ(config.GetString("store.iosHost", "d"), "d");
  EXPECT_EQ(config.GetString("ads.enabled.deeper", "d"), "d");  // path through a non-object
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ads.enabled"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "store.iosHost"));
  // Set splits the dotted path into nested objects, so the number sits under "ads" and not under a
  // key with a dot in it.
  EXPECT_EQ(config.Values()["ads"]["desktopCardSeconds"], 3);
}

TEST(AppServices, PlatformComesFromConfigurationOverrideOrTheSystem) {
  struct Case {
    const char* value;
    PlatformKind expected;
    bool warns;
  };
  // The fallback depends on the machine running the test, so it is asked from SDL and not written
  // down.
  const PlatformKind system = PlatformFromSdlName(SDL_GetPlatform());
  const Case cases[] = {
      {"android", PlatformKind::Android, false}, {"iphone", PlatformKind::IPhone, false},
      {"desktop", PlatformKind::Other, false},   {nullptr, system, false},
      {"windows phone", system, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    Configuration config;
    // A null value leaves the key unset, which must give the system's platform without a warning.
    // An unknown name such as "windows phone" gives the same platform but with one.
    if (c.value) config.Set("platform", c.value);
    SdlAppServices app(config);
    // Starts after the services are built, so the expected warning has to come from the Platform
    // call itself.
    LogCapture log;
    EXPECT_EQ(app.Platform(), c.expected);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "platform"), c.warns);
  }
  // SDL_GetPlatform uses these spellings; the configuration has its own, "android", "iphone" and
  // "desktop".
  EXPECT_EQ(PlatformFromSdlName("Android"), PlatformKind::Android);
  EXPECT_EQ(PlatformFromSdlName("iOS"), PlatformKind::IPhone);
  EXPECT_EQ(PlatformFromSdlName("Linux"), PlatformKind::Other);
}

// A page picks the store by the browser it runs in.
TEST(AppServices, PlatformFromABrowsersUserAgent) {
  // touchPoints settles what the text alone cannot: the two Macintosh rows have the same user
  // agent, and 5 gives IPhone while 0 gives Other.
  struct Case {
    const char* userAgent;
    int touchPoints;
    PlatformKind expected;
  } cases[] = {
      {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36", 5,
       PlatformKind::Android},
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 "
       "Mobile/15E148 Safari/604.1",
       5, PlatformKind::IPhone},
      // An iPad asking for the desktop site says "Macintosh"; only its touch screen gives it away.
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15",
       5, PlatformKind::IPhone},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.5 Safari/605.1.15",
       0, PlatformKind::Other},
      {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Safari/537.36", 0,
       PlatformKind::Other},
      {"", 0, PlatformKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformFromUserAgent(c.userAgent, c.touchPoints), c.expected) << c.userAgent;
}

TEST(AppServices, IdentifiersFromConfigurationAndRecordingVariant) {
  Configuration config;
  config.Set("app.identifier", "com.example.id");
  config.Set("store.androidWebHost", "a.example");
  config.Set("store.iosHost", "i.example");
  // The services read config while in use, as the change further down shows, so config has to
  // outlive app.
  RecordingAppServices app(config);
  EXPECT_EQ(app.Version(), UNDERFOOT_VERSION);
  EXPECT_EQ(app.AppIdentifier(), "com.example.id");
  EXPECT_EQ(app.StoreHostAndroidWeb(), "a.example");
  EXPECT_EQ(app.StoreHostIos(), "i.example");
  config.Set("app.identifier", "com.example.changed");  // asked each time
  EXPECT_EQ(app.AppIdentifier(), "com.example.changed");

  app.SetPlatform(PlatformKind::IPhone);
  EXPECT_EQ(app.Platform(), PlatformKind::IPhone);
  // The recording variant keeps the address and the quit request for the test to read back, and
  // the process runs on after Quit.
  app.OpenUrl("market://details?id=com.example.id");
  EXPECT_FALSE(app.QuitRequested());
  app.Quit();
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_EQ(app.OpenedUrls(), std::vector<std::string>{"market://details?id=com.example.id"});
  EXPECT_EQ(app.QuitCount(), 1);
}

TEST(AppServices, TheIosAppIdIsTheStoresNumberAndAnythingElseIsReported) {
  // value is JSON because the id may be written as text or as a number: "1234567890" and 987654321
  // both come back as plain digits, while letters, a space or a minus sign give an empty id.
  struct Case {
    nlohmann::json value;  // null: not configured
    std::string expected;
  };
  const Case cases[] = {
      {"1234567890", "1234567890"}, {987654321, "987654321"}, {"com.underfoot.game", ""},
      {"12 34", ""},                {-5, ""},                 {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    Configuration config;
    if (!c.value.is_null()) config.Set("store.iosAppId", c.value);
    SdlAppServices app(config);
    LogCapture log;
    EXPECT_EQ(app.IosAppId(), c.expected);
    // A missing id is reported just like a malformed one, so an empty expected text also means
    // that a warning is due.
    EXPECT_EQ(log.Contains(LogLevel::Warning, "store.iosAppId"), c.expected.empty());
  }
  // The shipped configuration carries a valid placeholder.
  Configuration shipped;
  ASSERT_TRUE(shipped.Load(UNDERFOOT_DATA_DIR, ""));
  EXPECT_FALSE(SdlAppServices(shipped).IosAppId().empty());
}
