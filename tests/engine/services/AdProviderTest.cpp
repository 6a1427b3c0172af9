/*
 * Drives the ad providers as a game would, by loading, showing and closing ads, and checks what
 * the player sees and which callbacks arrive. The desktop provider shows one card at a time; Tick
 * moves its countdowns and delivers events that are waiting, so the tests tick before they look at
 * results. The limit on interstitials reads Time::unscaledTime instead, which the tests set by
 * hand. A card also holds the global Suspension, and Services keeps one current provider for the
 * whole process, so tests that touch the clock or the services reset them.
 */
#include "engine/core/Log.h"
#include "engine/services/Configuration.h"
#include "engine/core/Suspension.h"
#include "engine/core/Time.h"
#include "engine/services/DesktopAdProvider.h"
#include "engine/services/NullAdProvider.h"
#include "engine/services/RecordingAdProvider.h"
#include "engine/services/Services.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
AdRequest ChildRequest() { return AdRequest().AddExtra("max_ad_content_rating", "G").TagForChildDirectedTreatment(true); }

// Subscribes to every rewarded event and writes them to `events` in order.
void Subscribe(RewardBasedVideo& video, std::vector<std::string>& events) {
  // The handlers hold the list by reference, so it must still exist whenever one of them fires.
  video.onLoaded = [&] { events.push_back("loaded"); };
  video.onFailedToLoad = [&](const std::string& m) { events.push_back("failed " + m); };
  video.onOpening = [&] { events.push_back("opening"); };
  video.onStarted = [&] { events.push_back("started"); };
  video.onRewarded = [&](const std::string& type, double amount) {
    // The amount is cut to a whole number, so a reward of 1.0 reads "rewarded reward 1".
    events.push_back("rewarded " + type + " " + std::to_string(static_cast<int>(amount)));
  };
  video.onClosed = [&] { events.push_back("closed"); };
  video.onLeftApplication = [&] { events.push_back("left"); };
}
}  // namespace

TEST(DesktopAdProvider, InterstitialShowsACardThatClosesAfterItsRealTime) {
  DesktopAdProvider ads(2.0f);
  auto ad = ads.CreateInterstitial("inter-1");
  EXPECT_FALSE(ad->IsLoaded());
  ad->Load(ChildRequest());
  EXPECT_TRUE(ad->IsLoaded());

  ad->Show();
  EXPECT_TRUE(ads.CardShowing());
  EXPECT_TRUE(Suspension::Active()) << "the card stops the game under it";
  EXPECT_FALSE(ads.CardText().empty());
  // Showing uses the load up at once, while the card is still on screen.
  EXPECT_FALSE(ad->IsLoaded());
  ads.Tick(1.9f);
  EXPECT_TRUE(ads.CardShowing());
  // 1.9 + 0.2 seconds passes the card's 2.
  ads.Tick(0.2f);
  EXPECT_FALSE(ads.CardShowing());
  EXPECT_FALSE(Suspension::Active());
  EXPECT_EQ(ads.CardText(), "");

  // Shown once; a second show needs a new load.
  ad->Show();
  EXPECT_FALSE(ads.CardShowing());

  auto next = ads.CreateInterstitial("inter-1");
  next->Load(ChildRequest());
  next->Show();
  // Closing by hand works at once on an interstitial, with no time ticked.
  ads.CloseCard();
  EXPECT_FALSE(ads.CardShowing());
}

TEST(DesktopAdProvider, FrequencyCapHoldsInterstitialsBackByRealTime) {
  // The cap reads the runtime's real-time clock; the test sets it.
  struct ClockGuard {
    // Runs on an early return from a failed ASSERT too, so later tests never inherit this clock.
    ~ClockGuard() { Time::Reset(); }
  } guard;
  Time::Reset();
  // The cap asks for 180 seconds between cards and 60 after the start.
  DesktopAdProvider ads(2.0f, 5.0f, InterstitialCap{180.0, 60.0});
  // Tells whether a card is up after the attempt, not whether this ad opened it, so any earlier
  // card must be closed before the next call. Each attempt uses a fresh, loaded ad, which leaves
  // the cap as the only reason to refuse.
  auto showAt = [&](double t) {
    Time::unscaledTime = t;
    auto ad = ads.CreateInterstitial("inter");
    ad->Load(ChildRequest());
    ad->Show();
    return ads.CardShowing();
  };
  // None in the first minute after the start, however often the game asks.
  for (double t : {0.0, 1.0, 30.0, 59.9}) EXPECT_FALSE(showAt(t)) << t;
  // The limit itself is allowed: 59.9 is refused and 60 shows.
  ASSERT_TRUE(showAt(60.0));
  ads.Tick(2.5f);  // closes by itself; the clock still says 60
  ASSERT_FALSE(ads.CardShowing());
  // A run of restarts after it: nothing until 180 s after that close.
  for (double t : {61.0, 100.0, 239.9}) EXPECT_FALSE(showAt(t)) << t;
  // The card closed at 60, and 60 + 180 = 240.
  EXPECT_TRUE(showAt(240.0));
  Time::unscaledTime = 250.0;
  ads.CloseCard();  // closed by the player ten seconds later: the wait counts from then
  EXPECT_FALSE(showAt(429.0));
  // Counted from the close at 250, not from the showing at 240: 250 + 180 = 430.
  EXPECT_TRUE(showAt(430.0));
  ads.CloseCard();

  // A video card the player watched counts as the last card too.
  Time::unscaledTime = 700.0;
  // The last interstitial closed at 430, so its wait ended at 610. The refusal at 879 can
  // therefore only come from this video, skipped at 700.
  ads.Placements().ShowPlacement("rewardedVideo", nullptr);
  ASSERT_TRUE(ads.CardIsVideo());
  ads.SkipCard();
  EXPECT_FALSE(showAt(879.0));
  EXPECT_TRUE(showAt(880.0));
  ads.CloseCard();

  // A cap of zero lets every call show.
  DesktopAdProvider uncapped(2.0f);
  Time::unscaledTime = 0.0;
  auto ad = uncapped.CreateInterstitial("inter");
  ad->Load(ChildRequest());
  ad->Show();
  EXPECT_TRUE(uncapped.CardShowing());
  uncapped.CloseCard();
}

TEST(DesktopAdProvider, RewardedVideoFiresEventsInOrderFromTickAndRewardsOnlyAFinishedVideo) {
  struct Case {
    const char* name;
    bool finish;
    std::vector<std::string> events;
  };
  // The finished case ends with a second "loaded" because its reward handler loads again; a
  // skipped video gives no reward and so no new load. That "loaded" comes after "closed", although
  // the load was asked for before it.
  const Case cases[] = {
      {"closed after the countdown", true, {"loaded", "opening", "started", "rewarded reward 1", "closed", "loaded"}},
      {"skipped", false, {"loaded", "opening", "started", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesktopAdProvider ads(2.0f, 3.0f);
    std::vector<std::string> events;
    RewardBasedVideo& video = ads.RewardedVideo();
    Subscribe(video, events);
    // As the game does: a reward asks for the next video from inside the handler.
    video.onRewarded = [&](const std::string& type, double amount) {
      events.push_back("rewarded " + type + " " + std::to_string(static_cast<int>(amount)));
      video.Load(ChildRequest(), "rewarded-1");
    };

    video.Show();  // nothing loaded: nothing happens
    EXPECT_FALSE(ads.CardShowing());

    video.Load(ChildRequest(), "rewarded-1");
    EXPECT_TRUE(video.IsLoaded());
    EXPECT_TRUE(events.empty());  // delivered later, not inside Load
    // A tick of zero delivers what is waiting without moving the countdown.
    ads.Tick(0.0f);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});

    video.Show();
    EXPECT_TRUE(ads.CardIsVideo());
    EXPECT_FALSE(video.IsLoaded());
    ads.Tick(1.0f);
    // One of the 3 seconds has passed.
    EXPECT_FLOAT_EQ(ads.CardCountdown(), 2.0f);
    ads.CloseCard();  // no close button yet
    EXPECT_TRUE(ads.CardShowing());
    ads.Tick(10.0f);  // a video card never closes by itself
    EXPECT_TRUE(ads.CardShowing());
    // The countdown stops at zero rather than going 8 seconds below it.
    EXPECT_EQ(ads.CardCountdown(), 0.0f);
    if (c.finish) ads.CloseCard();
    else ads.SkipCard();
    EXPECT_FALSE(ads.CardShowing());
    ads.Tick(0.0f);
    // The load asked for inside the reward handler may need a tick of its own, after the one that
    // delivers the reward.
    ads.Tick(0.0f);
    EXPECT_EQ(events, c.events);
  }
}

TEST(DesktopAdProvider, PlacementEndsAsItsCardEndsAndFailsWhileAnotherCardIsUp) {
  DesktopAdProvider ads(1.0f, 2.0f);
  PlacementAdService& placements = ads.Placements();
  EXPECT_TRUE(placements.IsSupported());
  EXPECT_TRUE(placements.IsPlacementReady("rewardedVideo"));

  std::vector<ShowResult> results;
  auto record = [&](ShowResult r) { results.push_back(r); };
  placements.ShowPlacement("rewardedVideo", record);
  LogCapture log;
  // The first card is still up, so this request is refused and logged.
  placements.ShowPlacement("rewardedVideo", record);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "rewardedVideo"));
  ads.Tick(0.0f);
  // The failure arrives alone: the first request gets its result only when its card ends.
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  ads.SkipCard();  // skipping needs no countdown
  ads.Tick(0.0f);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped}));

  placements.ShowPlacement("rewardedVideo", record);
  ads.Tick(2.0f);
  // The countdown has run out, but that alone does not finish the video; the result comes from
  // closing the card.
  EXPECT_TRUE(ads.CardShowing());
  ads.CloseCard();
  ads.Tick(0.0f);
  EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Skipped, ShowResult::Finished}));
}

TEST(DesktopAdProvider, InterstitialOutlivingItsProviderIsHarmless) {
  // Declared outside the block so that it outlives the provider that made it.
  std::shared_ptr<InterstitialAd> ad;
  {
    DesktopAdProvider ads;
    ad = ads.CreateInterstitial("inter-1");
    ad->Load(ChildRequest());
    // A second ad opens the card, so the first is still loaded when the provider goes.
    auto shown = ads.CreateInterstitial("inter-1");
    shown->Load(ChildRequest());
    shown->Show();
    ASSERT_TRUE(Suspension::Active());
  }
  EXPECT_FALSE(Suspension::Active()) << "a card that goes away with its provider lets the game go on";
  // The ad is loaded and has every reason to show, but must cope without its provider.
  ad->Show();
}

TEST(NullAdProvider, NothingLoadsNothingShowsNoCallback) {
  NullAdProvider ads;
  auto ad = ads.CreateInterstitial("inter-1");
  ad->Load(ChildRequest());
  ad->Show();
  EXPECT_FALSE(ad->IsLoaded());
  bool called = false;
  // One flag serves both callbacks, so a single check at the end covers the load and the
  // placement. Not even a failure is reported.
  ads.RewardedVideo().onLoaded = [&] { called = true; };
  ads.RewardedVideo().Load(ChildRequest(), "r");
  EXPECT_FALSE(ads.RewardedVideo().IsLoaded());
  EXPECT_FALSE(ads.Placements().IsSupported());
  EXPECT_FALSE(ads.Placements().IsPlacementReady("rewardedVideo"));
  ads.Placements().ShowPlacement("rewardedVideo", [&](ShowResult) { called = true; });
  EXPECT_FALSE(called);
}

TEST(Services, DefaultsAreHarmlessAndInstallFollowsConfiguration) {
  // Starts from the defaults, whatever an earlier test installed.
  Services::Reset();
  EXPECT_NE(dynamic_cast<NullAdProvider*>(&Services::Ads()), nullptr);
  EXPECT_EQ(Services::DesktopAds(), nullptr);

  Configuration config;
  config.Set("ads.enabled", false);
  Services::InstallDesktop(config);
  EXPECT_NE(dynamic_cast<NullAdProvider*>(&Services::Ads()), nullptr);
  // Turning ads off leaves the sharing service installed.
  ASSERT_NE(Services::DesktopShare(), nullptr);

  config.Set("ads.enabled", true);
  config.Set("ads.desktopCardSeconds", 0.5);
  // Puts the clock back to the start, where the cap's opening wait applies.
  Time::Reset();
  // The cap's defaults hold the first interstitial back; a bad value is refused for its default.
  config.Set("ads.interstitialMinSeconds", -5);
  Services::InstallDesktop(config);
  {
    auto held = Services::Ads().CreateInterstitial("x");
    held->Load(ChildRequest());
    held->Show();
    EXPECT_FALSE(Services::DesktopAds()->CardShowing());
  }
  config.Set("ads.interstitialMinSeconds", 0);
  config.Set("ads.interstitialStartSeconds", 0);
  // New settings take effect through another install; both waits are now zero, so the next ad may
  // show at once.
  Services::InstallDesktop(config);
  ASSERT_NE(Services::DesktopAds(), nullptr);
  auto ad = Services::Ads().CreateInterstitial("x");
  ad->Load(ChildRequest());
  ad->Show();
  EXPECT_TRUE(Services::DesktopAds()->CardShowing());
  // Services passes the time on to its provider: 0.6 seconds outlasts the 0.5 second card.
  Services::Tick(0.6f);
  EXPECT_FALSE(Services::DesktopAds()->CardShowing());

  auto recording = std::make_unique<RecordingAdProvider>();
  // Ownership moves to Services on the next line, so this pointer is good only until the provider
  // is replaced, as the Reset below does.
  RecordingAdProvider* raw = recording.get();
  Services::SetAds(std::move(recording));
  Services::Ads().CreateInterstitial("y");
  EXPECT_EQ(raw->Calls().size(), 1u);
  Services::Reset();
  EXPECT_NE(dynamic_cast<NullAdProvider*>(&Services::Ads()), nullptr);
}
