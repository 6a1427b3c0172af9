/*
 * Writes each advert command as a line into one log shared by the provider and the objects it
 * creates, which keeps calls to different services in a single order. Load and show commands fire
 * no events; CompleteLoad, FailLoad and FinishShow do that when the test calls them.
 */
#include "engine/services/RecordingAdProvider.h"

namespace engine {

void RecordingInterstitial::Load(const AdRequest& request) {
  ++loads_;
  log_->push_back("load interstitial " + id_ + " " + request.Describe());
}

void RecordingInterstitial::Show() {
  log_->push_back("show interstitial " + id_);
  loaded_ = false;
}

void RecordingRewardedVideo::Load(const AdRequest& request, const std::string& adUnitId) {
  log_->push_back("load rewarded " + adUnitId + " " + request.Describe());
}

void RecordingRewardedVideo::Show() {
  log_->push_back("show rewarded");
  loaded_ = false;
}

void RecordingRewardedVideo::CompleteLoad() {
  loaded_ = true;
  FireLoaded();
}

void RecordingRewardedVideo::FailLoad(const std::string& message) {
  loaded_ = false;
  FireFailedToLoad(message);
}

void RecordingPlacements::Initialize(const std::string& gameId, bool testMode) {
  log_->push_back("initialize placements " + gameId + " test=" + (testMode ? "1" : "0"));
}

void RecordingPlacements::ShowPlacement(const std::string& placementId, std::function<void(ShowResult)> onFinish) {
  log_->push_back("show placement " + placementId);
  pending_ = std::move(onFinish);
}

void RecordingPlacements::FinishShow(ShowResult result) {
  // The callback is taken out first, so it may call ShowPlacement again and its new pending
  // callback is kept.
  auto callback = std::move(pending_);
  pending_ = nullptr;
  if (callback) callback(result);
}

RecordingAdProvider::RecordingAdProvider()
    : log_(std::make_shared<std::vector<std::string>>()), video_(log_), placements_(log_) {}

std::shared_ptr<InterstitialAd> RecordingAdProvider::CreateInterstitial(const std::string& adUnitId) {
  log_->push_back("create interstitial " + adUnitId);
  auto ad = std::make_shared<RecordingInterstitial>(adUnitId, log_);
  // The provider keeps the same object the game receives, so a test can set its loaded state.
  interstitials_.push_back(ad);
  return ad;
}

}  // namespace engine
