#pragma once
// AdsManager: full-screen interstitial adverts at scene changes, a rewarded
// video of the ad network and a placement of the second ad service, both
// offered by on-screen buttons. One instance lives for the whole run (it
// survives scene loads); a copy met again destroys its entity but still
// requests one interstitial, as every load of the holder does, and does
// nothing else. Watching an advert grants nothing: the rewarded flows only log.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class InterstitialAd;
class RewardBasedVideo;
struct AdRequest;
enum class ShowResult;
}  // namespace engine

namespace game {

class AdsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AdsManager> Instance;

  /// Game identifier for the second ad service (scene data).
  std::string androidGameId;

  AdsManager();

  template <class V>
  void Fields(V& v) {
    v("androidGameId", androidGameId);
  }

  void Awake() override;
  /// The single instance takes the rewarded video's events, asks for the
  /// first video and starts the second ad service.
  void Start() override;
  /// Lets go of the rewarded video's events, so none reaches a manager that
  /// is gone.
  void OnDestroy() override;

  /// Shows the current interstitial, then prepares a fresh one after half a
  /// second of game time.
  void ShowInterstitialAd();

  /// "Watch a video" button: shows the rewarded video when one is loaded,
  /// otherwise asks for one (and shows nothing).
  void UserChoseToWatchAd();
  /// Shows the second ad service's placement; its end is logged.
  void ShowAds();

  /// The interstitial object currently prepared (tests, diagnostics).
  const std::shared_ptr<engine::InterstitialAd>& currentInterstitial() const { return interstitial; }

  /// Every advert load asks for general-audience content, child-directed.
  static engine::AdRequest NewAdRequest();

 private:
  void RequestInterstitial();
  engine::Co _loadInterstitialAd();

  void RequestRewardBasedVideo();
  void HandleShowResult(engine::ShowResult result);
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();
  /// The instance that owns the rewarded flows: this one, or the live
  /// instance when a button reached a copy that is going away.
  AdsManager* Owner();

  // Ad unit identifiers come from the configuration ("ads.interstitialId",
  // "ads.rewardedId"), never from the code.
  std::string INTERSTITITALID;
  std::string REWARDEDID;
  std::string placementId = "rewardedVideo";
  std::shared_ptr<engine::InterstitialAd> interstitial;
  engine::RewardBasedVideo* rewardBasedVideo = nullptr;
};

}  // namespace game
