// The HTTP probe on the shipped Diagnostics scene, with a recording HTTP client.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/Configuration.h"
#include "engine/services/RecordingHttpClient.h"
#include "game/menu/TestApi.h"
#include "support/Harness.h"

namespace game {
namespace {

using engine::LogLevel;

// Opens the Diagnostics scene, answers the probe's recorded requests by hand and reads the outcome
// from the log. The host must be set before OpenDiagnostics, because the request is sent when the
// scene starts. An answer is followed by a frame before the log is read. The host and body rules
// are checked further down on TestApi's static functions, without a scene.
class TestApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<test::Harness>();
    auto http = std::make_unique<engine::RecordingHttpClient>();
    http_ = http.get();
    // Comes after the harness is made, so that the scene uses this client. Services owns it, and
    // http_ only borrows it.
    engine::Services::SetHttp(std::move(http));
    // The configuration is shared by the whole process. Its values are kept here so that TearDown
    // can undo what SetHost changes.
    savedConfig_ = engine::Configuration::Get().Values();
  }
  void TearDown() override {
    h_.reset();
    // Cleared before the saved values go back, since Set alone would leave a "probe.host" that was
    // not there at the start.
    engine::Configuration::Get().Clear();
    for (auto& [key, value] : savedConfig_.items()) engine::Configuration::Get().Set(key, value);
  }
  void SetHost(const std::string& host) { engine::Configuration::Get().Set("probe.host", host); }
  void OpenDiagnostics() {
    ASSERT_TRUE(h_->Load("Diagnostics"));
    h_->Frames(1);
  }
  // The probe's lines: information level, starting with the page.
  std::vector<std::string> ProbeLines(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (auto& e : log.Entries())
      if (e.message.rfind("search?q=hi", 0) == 0) {
        // Checked while the lines are gathered, so a probe line at another level fails the test
        // that reads it.
        EXPECT_EQ(e.level, LogLevel::Info) << e.message;
        lines.push_back(e.message);
      }
    return lines;
  }

  std::unique_ptr<test::Harness> h_;
  engine::RecordingHttpClient* http_ = nullptr;
  nlohmann::json savedConfig_;
};

TEST_F(TestApiTest, OneRequestPerStartAndItsOutcomeIsLoggedWhenItArrives) {
  SetHost("api.example.com:8443");
  engine::LogCapture log;
  OpenDiagnostics();
  ASSERT_EQ(http_->Requests().size(), 1u);
  EXPECT_EQ(http_->Requests()[0]->Url(), "https://api.example.com:8443/api/v1/product/search?q=hi");
  // Three frames without an answer show that the probe waits without logging anything.
  h_->Frames(3);
  EXPECT_TRUE(ProbeLines(log).empty()) << "nothing before the answer";

  // A 404 is still an answer, so its body is logged as received. The error line is kept for
  // requests that got no answer.
  http_->Requests()[0]->Complete(404, "{\"error\": \"no such product\"}");
  h_->Frames(1);
  EXPECT_EQ(ProbeLines(log), std::vector<std::string>{"search?q=hi:\nReceived: {\"error\": \"no such product\"}"});

  // Loaded again, the scene sends again; a transport failure gives the error line.
  log.Clear();
  OpenDiagnostics();
  // The recorder keeps the earlier request, so the new one is at index 1.
  ASSERT_EQ(http_->Requests().size(), 2u);
  http_->Requests()[1]->Fail("Could not resolve host: api.example.com");
  h_->Frames(1);
  EXPECT_EQ(ProbeLines(log), std::vector<std::string>{"search?q=hi: Error: Could not resolve host: api.example.com"});
}

TEST_F(TestApiTest, AnAnswerAfterTheSceneIsGoneIsDropped) {
  SetHost("api.example.com");
  OpenDiagnostics();
  ASSERT_EQ(http_->Requests().size(), 1u);
  // Replaces the scene while its request is still open. The answer below comes after the probe is
  // gone and must leave no line.
  ASSERT_TRUE(h_->Load("Sandbox"));
  h_->Frames(1);
  engine::LogCapture log;
  http_->Requests()[0]->Complete(200, "late");
  h_->Frames(2);
  EXPECT_TRUE(ProbeLines(log).empty());
}

TEST_F(TestApiTest, NoHostOrAHostThatIsMoreThanAHostSendsNothing) {
  // An empty value, a scheme, a path, a user part and a space. The client is the same in every
  // round, so a single request sent by mistake would fail the rounds after it too.
  for (const char* host : {"", "https://api.example.com", "api.example.com/evil", "user@api.example.com",
                           "api example.com"}) {
    SCOPED_TRACE(host);
    SetHost(host);
    engine::LogCapture log;
    OpenDiagnostics();
    h_->Frames(1);
    EXPECT_TRUE(http_->Requests().empty());
    auto lines = ProbeLines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("search?q=hi: Error: ", 0), 0u);
    EXPECT_GT(lines[0].size(), std::string("search?q=hi: Error: ").size()) << "a reason is given";
  }
}

TEST(TestApiHost, OnlyAPlainHostWithAnOptionalPortIsAccepted) {
  for (const char* ok : {"api.example.com", "localhost", "127.0.0.1:8443", "shop-api.example:443", "[::1]:8443",
                         "[2001:db8::1]"})
    EXPECT_TRUE(TestApi::IsPlainHost(ok)) << ok;
  // A port must be a number from 1 to 65535, so 0 and 65536 are both refused. Colons inside an
  // address are accepted only within brackets: "x:1:2" fails while "[::1]:8443" passes.
  for (const char* bad : {"", "http://x", "x/y", "x?q=1", "u@x", "x y", " x", "x:", "x:0", "x:65536", "x:8a",
                          "x:1:2", ".x", "-x", "x..y", "[::1", "[::1]x", "[]", "x#y", "x\\y"})
    EXPECT_FALSE(TestApi::IsPlainHost(bad)) << bad;
}

TEST(TestApiBody, TheLoggedBodyIsTextWithoutControlsAndCutAfterFourKibibytes) {
  using namespace std::string_literals;
  // The replacement character in UTF-8, which takes the place of what may not be logged.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    // The s suffix keeps the zero byte in the third body, where a plain literal would end. That
    // literal is also split after \x7f, because the d that follows would be read as one more hex
    // digit.
    std::string body, logged;
  };
  // Line feed and tab stay, while escape, carriage return, delete and zero each become one mark.
  // The two-byte control C2 85 also gives a single mark, but malformed sequences are replaced byte
  // by byte, so E0 80 80 gives three. Valid characters beyond ASCII pass unchanged.
  const Case cases[] = {
      {"{\"products\": []}", "{\"products\": []}"},
      {"line 1\n\tline 2", "line 1\n\tline 2"},
      {"a\x1b[2Jb\rc\x7f" "d\0e\xC2\x85"s, "a" + r + "[2Jb" + r + "c" + r + "d" + r + "e" + r},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"bad \xFF \xC3 \xE0\x80\x80 \xED\xA0\x80", "bad " + r + " " + r + " " + r + r + r + " " + r + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(TestApi::LoggableBody(c.body), c.logged) << c.body;

  // The three-byte character after these starts at offset 4095 and would end at 4098, past the
  // limit of 4096.
  std::string big(4095, 'x');
  big += "\xE2\x82\xAC";  // straddles the cut: left out whole
  big += std::string(1000, 'y');
  std::string logged = TestApi::LoggableBody(big);
  EXPECT_EQ(logged.substr(0, 4095), std::string(4095, 'x'));
  // The note gives the size of the whole body, 4095 + 3 + 1000 = 5098, and not of the part that
  // was kept.
  EXPECT_EQ(logged.substr(4095), "\n[... cut: the body has 5098 bytes]");
  // Exactly 4096 bytes still fit, so nothing is cut and no note is added.
  EXPECT_EQ(TestApi::LoggableBody(std::string(4096, 'z')), std::string(4096, 'z'));
}

}  // namespace
}  // namespace game
