#pragma once
// AdsManager: full-screen interstitial adverts at scene changes. One instance
// lives for the whole run (it survives scene loads); a copy met again destroys
// its entity but still requests one interstitial, as every load of the holder
// does.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class InterstitialAd;
class RewardBasedVideo;
struct AdRequest;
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

  /// Shows the current interstitial, then prepares a fresh one after half a
  /// second of game time.
  void ShowInterstitialAd();

  /// The interstitial object currently prepared (tests, diagnostics).
  const std::shared_ptr<engine::InterstitialAd>& currentInterstitial() const { return interstitial; }

  /// Every advert load asks for general-audience content, child-directed.
  static engine::AdRequest NewAdRequest();

 private:
  void RequestInterstitial();
  engine::Co _loadInterstitialAd();

  // Ad unit identifiers come from the configuration ("ads.interstitialId",
  // "ads.rewardedId"), never from the code.
  std::string INTERSTITITALID;
  std::string REWARDEDID;
  std::string placementId = "rewardedVideo";
  std::shared_ptr<engine::InterstitialAd> interstitial;
  engine::RewardBasedVideo* rewardBasedVideo = nullptr;
};

}  // namespace game
