#include "game/menu/AdsManager.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/AdRequest.h"
#include "engine/services/Configuration.h"
#include "engine/services/Services.h"

namespace game {

AdsManager::AdsManager() = default;


engine::AdRequest AdsManager::NewAdRequest() {
  engine::AdRequest request;
  request.AddExtra("max_ad_content_rating", "G");
  request.TagForChildDirectedTreatment(true);
  return request;
}

void AdsManager::Awake() {
  const auto& config = engine::Configuration::Get();
  INTERSTITITALID = config.GetString("ads.interstitialId", "");
  REWARDEDID = config.GetString("ads.rewardedId", "");
  if (INTERSTITITALID.empty())
    engine::Log::Warning("AdsManager: no interstitial ad unit configured (\"ads.interstitialId\" in config.json)");

  if (Instance && Instance.get() != this) {
    scene().Destroy(&entity());
  } else {
    Instance = this;
    scene().DontDestroyOnLoad(entity());
  }
  // Both the surviving holder and a copy about to go request one interstitial.
  RequestInterstitial();
}

void AdsManager::RequestInterstitial() {
  interstitial = engine::Services::Ads().CreateInterstitial(INTERSTITITALID);
  if (interstitial) interstitial->Load(NewAdRequest());
}

void AdsManager::ShowInterstitialAd() {
  if (interstitial) interstitial->Show();
  StartCoroutine(_loadInterstitialAd());
}

engine::Co AdsManager::_loadInterstitialAd() {
  // Game time: a pause or a frozen level holds the replacement back.
  co_await engine::WaitForSeconds{0.5f};
  RequestInterstitial();
}

}  // namespace game
