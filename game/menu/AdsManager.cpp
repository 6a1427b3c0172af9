/*
 * Keeps one advert manager alive across scene loads and passes the game's requests to the engine's
 * advert services. Awake settles which object is the shared Instance, and Start connects only that
 * one to the rewarded video's events. A copy may still receive calls, so the public rewarded-video
 * and placement calls pass through Owner first. Each interstitial shown is followed by a request
 * for the next, which keeps one ready for the following scene change.
 */
#include "game/menu/AdsManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AdRequest.h"
#include "engine/services/Configuration.h"
#include "engine/services/PlacementAdService.h"
#include "engine/services/RewardBasedVideo.h"
#include "engine/services/Services.h"

namespace game {

AdsManager::AdsManager() = default;

// Used for both interstitials and rewarded videos, so every request made here carries the same
// content rating and child-directed tag.
engine::AdRequest AdsManager::NewAdRequest() {
  engine::AdRequest request;
  request.AddExtra("max_ad_content_rating", "G");
  request.TagForChildDirectedTreatment(true);
  return request;
}

void AdsManager::Awake() {
  const auto& config = engine::Configuration::Get();
  // The identifiers are read before the choice of instance, because RequestInterstitial below
  // needs one even in a copy.
  INTERSTITITALID = config.GetString("ads.interstitialId", "");
  REWARDEDID = config.GetString("ads.rewardedId", "");
  if (INTERSTITITALID.empty())
    engine::Log::Warning("AdsManager: no interstitial ad unit configured (\"ads.interstitialId\" in config.json)");

  if (Instance && Instance.get() != this) {
    scene().Destroy(&entity());
  } else {
    // The first manager to wake becomes the shared one and outlives its scene, so the levels can
    // reach it too.
    Instance = this;
    scene().DontDestroyOnLoad(entity());
  }
  // Both the surviving holder and a copy about to go request one interstitial.
  RequestInterstitial();
}

void AdsManager::RequestInterstitial() {
  // Replaces the interstitial held so far. The provider may return none, which is why every use
  // tests it.
  interstitial = engine::Services::Ads().CreateInterstitial(INTERSTITITALID);
  if (interstitial) interstitial->Load(NewAdRequest());
}

void AdsManager::ShowInterstitialAd() {
  if (interstitial) interstitial->Show();
  // Runs even when there was nothing to show, so a missing interstitial is asked for again.
  StartCoroutine(_loadInterstitialAd());
}

engine::Co AdsManager::_loadInterstitialAd() {
  // Game time: a pause or a frozen level holds the replacement back.
  co_await engine::WaitForSeconds{0.5f};
  RequestInterstitial();
}

void AdsManager::Start() {
  // A copy met again when the menu is reloaded goes away at the end of this
  // frame: it takes no events and starts nothing.
  if (Instance.get() != this) return;

  engine::AdProvider& ads = engine::Services::Ads();
  rewardBasedVideo = &ads.RewardedVideo();
  // Each handler holds a link, not a pointer: an event that comes after the
  // manager is gone finds the link empty and does nothing.
  engine::Ref<AdsManager> self(this);
  // The rewarded video belongs to the provider and can outlive this manager.
  rewardBasedVideo->onLoaded = [self] {
    if (self) self->HandleRewardBasedVideoLoaded();
  };
  rewardBasedVideo->onFailedToLoad = [self](const std::string& message) {
    if (self) self->HandleRewardBasedVideoFailedToLoad(message);
  };
  rewardBasedVideo->onOpening = [self] {
    if (self) self->HandleRewardBasedVideoOpened();
  };
  rewardBasedVideo->onStarted = [self] {
    if (self) self->HandleRewardBasedVideoStarted();
  };
  rewardBasedVideo->onRewarded = [self](const std::string& type, double amount) {
    if (self) self->HandleRewardBasedVideoRewarded(type, amount);
  };
  rewardBasedVideo->onClosed = [self] {
    if (self) self->HandleRewardBasedVideoClosed();
  };
  rewardBasedVideo->onLeftApplication = [self] {
    if (self) self->HandleRewardBasedVideoLeftApplication();
  };

  // Comes after the handlers are set, so an event raised during the request already finds them.
  RequestRewardBasedVideo();

  engine::PlacementAdService& placements = ads.Placements();
  if (placements.IsSupported()) {
    // The scene's identifier, else the configured one.
    std::string gameId = androidGameId.empty()
                             ? engine::Configuration::Get().GetString("ads.secondServiceGameId", "")
                             : androidGameId;
    placements.Initialize(gameId, false);
  }
}

void AdsManager::OnDestroy() {
  // Empty in a copy, since its Start returned before setting it; a copy therefore leaves the
  // shared manager's handlers alone.
  if (!rewardBasedVideo) return;
  // Only while the provider that holds our handlers is still the current one.
  if (&engine::Services::Ads().RewardedVideo() == rewardBasedVideo) {
    // The stored pointer was only compared up to here. If the provider has been replaced, the old
    // object may be gone and must not be touched.
    rewardBasedVideo->onLoaded = nullptr;
    rewardBasedVideo->onFailedToLoad = nullptr;
    rewardBasedVideo->onOpening = nullptr;
    rewardBasedVideo->onStarted = nullptr;
    rewardBasedVideo->onRewarded = nullptr;
    rewardBasedVideo->onClosed = nullptr;
    rewardBasedVideo->onLeftApplication = nullptr;
  }
  rewardBasedVideo = nullptr;
}

// Returns this object itself when no shared instance exists, so callers need no null test.
AdsManager* AdsManager::Owner() {
  if (Instance && Instance.get() != this) return Instance.get();
  return this;
}

void AdsManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->Load(NewAdRequest(), REWARDEDID);
}

void AdsManager::UserChoseToWatchAd() {
  AdsManager* owner = Owner();
  // Forwards at most once: for the shared instance Owner returns the object itself.
  if (owner != this) return owner->UserChoseToWatchAd();
  if (!rewardBasedVideo) return;
  // When no video is loaded, this call only requests one and shows nothing; the player has to
  // choose again once it has arrived.
  if (rewardBasedVideo->IsLoaded()) rewardBasedVideo->Show();
  else RequestRewardBasedVideo();
}

void AdsManager::ShowAds() {
  AdsManager* owner = Owner();
  if (owner != this) return owner->ShowAds();
  engine::PlacementAdService& placements = engine::Services::Ads().Placements();
  // An unsupported service and a placement that is not ready end the same way, with a warning and
  // no callback.
  if (!placements.IsSupported() || !placements.IsPlacementReady(placementId)) {
    engine::Log::Warningf("ShowAds: the placement '{}' has nothing ready to show", placementId);
    return;
  }
  // The result may come after this manager is gone, so the callback holds a link and tests it.
  engine::Ref<AdsManager> self(this);
  placements.ShowPlacement(placementId, [self](engine::ShowResult result) {
    if (self) self->HandleShowResult(result);
  });
}

// Only logs the outcome; a finished video changes no game state.
void AdsManager::HandleShowResult(engine::ShowResult result) {
  switch (result) {
    case engine::ShowResult::Failed: engine::Log::Error("Video failed to show"); break;
    case engine::ShowResult::Skipped: engine::Log::Warning("The player skipped the video - DO NOT REWARD!"); break;
    case engine::ShowResult::Finished: engine::Log::Info("Reward the player"); break;
  }
}

void AdsManager::HandleRewardBasedVideoLoaded() { engine::Log::Info("HandleRewardBasedVideoLoaded event received"); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  engine::Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { engine::Log::Info("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { engine::Log::Info("HandleRewardBasedVideoStarted event received"); }

// Both arguments, the reward's type and amount, are ignored.
void AdsManager::HandleRewardBasedVideoRewarded(const std::string&, double) {
  // Nothing is granted; the next video is prepared.
  RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoClosed() { engine::Log::Info("HandleRewardBasedVideoClosed event received"); }

void AdsManager::HandleRewardBasedVideoLeftApplication() {
  engine::Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
