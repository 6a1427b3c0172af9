// The advert controller's rewarded video and second-service flows on the
// shipped menu scene, with the recording advert provider.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Configuration.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/menu/AdsManager.h"
#include "support/Harness.h"

namespace game {
namespace {

using engine::LogLevel;
using engine::ShowResult;

// Checks the advert controller from outside: the shipped menu is loaded through the harness,
// buttons are clicked or provider events fired, and the recorded provider calls and captured log
// lines are compared. The provider finishes nothing by itself; a load or a show ends only when a
// test says so, which lets the tests look at the state in between. Call lists grow until
// ClearCalls, so a test clears them before the step it measures. SetUp builds a new harness for
// each test, and OpenMenu has to run before a test can find buttons or fire events.
class AdsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { h_ = std::make_unique<test::Harness>(); }
  void TearDown() override {
    h_.reset();
    // The selection is static and would otherwise outlive the harness and reach the next test.
    engine::EventSystem::SetSelected(nullptr);
  }

  void OpenMenu() {
    ASSERT_TRUE(h_->Load("Main Menu"));
    h_->Frames(1);
  }
  engine::RecordingRewardedVideo& video() { return h_->ads().Video(); }
  // Counts the calls that begin with prefix. rfind with position 0 can match only at the start, so
  // "load rewarded" counts whatever id and request follow it.
  int Calls(const std::string& prefix) const {
    int n = 0;
    for (auto& c : h_->ads().Calls()) n += c.rfind(prefix, 0) == 0;
    return n;
  }
  // Read from the configuration, so the expected calls follow the configured id.
  static std::string RewardedId() { return engine::Configuration::Get().GetString("ads.rewardedId"); }

  std::unique_ptr<test::Harness> h_;
};

// Every rewarded event and what the manager logs for it.
struct EventCase {
  const char* name;
  std::function<void(engine::RecordingRewardedVideo&)> fire;
  const char* message;  // nullptr: nothing is logged
};
// The table is built on first use and shared. "rewarded" is the one row without a message, and the
// tests branch on that.
const std::vector<EventCase>& EveryEvent() {
  static const std::vector<EventCase> cases = {
      {"loaded", [](auto& v) { v.CompleteLoad(); }, "HandleRewardBasedVideoLoaded event received"},
      {"failed", [](auto& v) { v.FailLoad("No fill"); },
       "HandleRewardBasedVideoFailedToLoad event received with message: No fill"},
      {"opening", [](auto& v) { v.FireOpening(); }, "HandleRewardBasedVideoOpened event received"},
      {"started", [](auto& v) { v.FireStarted(); }, "HandleRewardBasedVideoStarted event received"},
      {"rewarded", [](auto& v) { v.FireRewarded("coins", 10); }, nullptr},
      {"closed", [](auto& v) { v.FireClosed(); }, "HandleRewardBasedVideoClosed event received"},
      {"left", [](auto& v) { v.FireLeftApplication(); }, "HandleRewardBasedVideoLeftApplication event received"},
  };
  return cases;
}

TEST_F(AdsManagerTest, CreationRequestsTheInterstitialThenTheRewardedVideoThenStartsTheSecondService) {
  OpenMenu();
  const std::string request = "max_ad_content_rating=G child=1";
  const std::string interstitial = engine::Configuration::Get().GetString("ads.interstitialId");
  const std::string gameId = engine::Configuration::Get().GetString("ads.secondServiceGameId");
  // Comparing whole lists checks the order and also rules out extra calls.
  EXPECT_EQ(h_->ads().Calls(), (std::vector<std::string>{
                                   "create interstitial " + interstitial,
                                   "load interstitial " + interstitial + " " + request,
                                   "load rewarded " + RewardedId() + " " + request,
                                   "initialize placements " + gameId + " test=0",
                               }));
}

TEST_F(AdsManagerTest, UnsupportedSecondServiceIsNotStarted) {
  // Set before the menu opens, because support is checked when the controller is created. The
  // rewarded video is still requested.
  h_->ads().PlacementService().SetSupported(false);
  OpenMenu();
  EXPECT_EQ(Calls("initialize placements"), 0);
  EXPECT_EQ(Calls("load rewarded"), 1);
}

TEST_F(AdsManagerTest, EachRewardedEventLogsItsLineAtInformationLevelAndARewardLoadsTheNextVideo) {
  OpenMenu();
  for (const EventCase& c : EveryEvent()) {
    SCOPED_TRACE(c.name);
    // Calls and log start empty for each event, so whatever is found belongs to this event alone.
    h_->ads().ClearCalls();
    engine::LogCapture log;
    c.fire(video());
    if (c.message) {
      ASSERT_EQ(log.Entries().size(), 1u);
      EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
      EXPECT_EQ(log.Entries()[0].message, c.message);
      // None of the logged events leads to a provider call: a failed load is not retried, and
      // closing the video does not request another.
      EXPECT_TRUE(h_->ads().Calls().empty());
    } else {
      // A reward grants nothing and logs nothing; it prepares the next video.
      EXPECT_TRUE(log.Entries().empty());
      EXPECT_EQ(h_->ads().Calls(), std::vector<std::string>{"load rewarded " + RewardedId() +
                                                            " max_ad_content_rating=G child=1"});
    }
  }
}

TEST_F(AdsManagerTest, WatchButtonShowsALoadedVideoAndOtherwiseOnlyAsksForOne) {
  OpenMenu();
  engine::Entity* button = h_->scene().Find("Main Menu/Canvas/Watch Video Button");
  ASSERT_NE(button, nullptr);

  h_->ads().ClearCalls();
  // The video requested at creation has not completed its load, so the click requests one again
  // and shows nothing.
  ASSERT_TRUE(engine::UiSystem::Click(*button));
  EXPECT_EQ(h_->ads().Calls(), std::vector<std::string>{"load rewarded " + RewardedId() +
                                                        " max_ad_content_rating=G child=1"});

  // With the load complete, the same button shows the video and sends no new request.
  video().CompleteLoad();
  h_->ads().ClearCalls();
  ASSERT_TRUE(engine::UiSystem::Click(*button));
  EXPECT_EQ(h_->ads().Calls(), std::vector<std::string>{"show rewarded"});
}

TEST_F(AdsManagerTest, PlacementResultsAreLoggedAtTheirLevelsAndNothingReadyOnlyWarns) {
  OpenMenu();
  engine::Entity* button = h_->scene().Find("Main Menu/Canvas/Sponsored Video Button");
  ASSERT_NE(button, nullptr);
  struct Case {
    ShowResult result;
    LogLevel level;
    const char* message;
  };
  // The show call is the same in all three rounds. The outcome arrives later through FinishShow
  // and decides the level and text of the single log line.
  for (const Case& c : {Case{ShowResult::Failed, LogLevel::Error, "Video failed to show"},
                        Case{ShowResult::Skipped, LogLevel::Warning, "The player skipped the video - DO NOT REWARD!"},
                        Case{ShowResult::Finished, LogLevel::Info, "Reward the player"}}) {
    SCOPED_TRACE(c.message);
    h_->ads().ClearCalls();
    ASSERT_TRUE(engine::UiSystem::Click(*button));
    EXPECT_EQ(h_->ads().Calls(), std::vector<std::string>{"show placement rewardedVideo"});
    // Starts after the click, so it holds only what the result itself logs.
    engine::LogCapture log;
    h_->ads().PlacementService().FinishShow(c.result);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, c.level);
    EXPECT_EQ(log.Entries()[0].message, c.message);
  }

  // A placement that is not ready gives one warning naming it and no show call, whether or not the
  // service is supported.
  for (bool supported : {true, false}) {
    h_->ads().PlacementService().SetReady(false);
    h_->ads().PlacementService().SetSupported(supported);
    h_->ads().ClearCalls();
    engine::LogCapture log;
    ASSERT_TRUE(engine::UiSystem::Click(*button));
    EXPECT_TRUE(h_->ads().Calls().empty());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Warning);
    EXPECT_NE(log.Entries()[0].message.find("rewardedVideo"), std::string::npos);
  }
}

// Every menu load brings another controller from the scene, but the first one stays the instance.
// Had the copies subscribed to the video events, each event would be logged several times; the
// last part checks that removing the instance clears its handlers too.
TEST_F(AdsManagerTest, CopiesMetOnMenuReloadsTakeNoEventsAndTheLastHandlersGoWithTheInstance) {
  OpenMenu();
  // Kept to compare identity after the reloads and to destroy the entity later; it must not be
  // followed once that entity is gone.
  AdsManager* instance = AdsManager::Instance.get();
  ASSERT_NE(instance, nullptr);
  for (int reload = 0; reload < 3; ++reload) {
    h_->ads().ClearCalls();
    ASSERT_TRUE(h_->Load("Main Menu"));
    h_->Frames(2);
    // The copy asks for its one interstitial and nothing else.
    EXPECT_EQ(Calls("create interstitial"), 1);
    EXPECT_EQ(Calls("load interstitial"), 1);
    // Two calls in all, so the copy neither requests a rewarded video nor starts the second
    // service.
    EXPECT_EQ(h_->ads().Calls().size(), 2u);
  }
  EXPECT_EQ(AdsManager::Instance.get(), instance);
  EXPECT_EQ(h_->scene().FindObjectsOfType<AdsManager>().size(), 1u);

  engine::LogCapture log;
  // Fired after three reloads: one subscriber gives one line per message, and any copy still
  // listening would raise the count.
  for (const EventCase& c : EveryEvent()) c.fire(video());
  h_->ads().PlacementService().FinishShow(ShowResult::Finished);  // nothing shown: no line
  for (const EventCase& c : EveryEvent()) {
    if (!c.message) continue;
    int count = 0;
    for (auto& e : log.Entries()) count += e.message == c.message;
    EXPECT_EQ(count, 1) << c.message;
  }
  // The last reload made no rewarded request, so the one counted here comes from the reward event.
  EXPECT_EQ(Calls("load rewarded"), 1) << "one reward, one new load";

  // A placement still showing when the manager goes reports to nobody.
  ASSERT_TRUE(engine::UiSystem::Click(*h_->scene().Find("Main Menu/Canvas/Sponsored Video Button")));
  // The placement is showing at this point, so its result arrives after its receiver has gone.
  h_->scene().Destroy(&instance->entity());
  h_->Frames(1);
  EXPECT_FALSE(AdsManager::Instance);
  EXPECT_FALSE(video().onLoaded);
  EXPECT_FALSE(video().onRewarded);
  // From here on the log must stay empty, both for the video events and for the late placement
  // result.
  log.Clear();
  for (const EventCase& c : EveryEvent()) c.fire(video());
  h_->ads().PlacementService().FinishShow(ShowResult::Finished);
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
}  // namespace game
