#pragma once
// An advert provider for tests. It records every command the game gives, one
// line each, in call order:
//   "create interstitial <id>"            "load interstitial <id> <request>"
//   "show interstitial <id>"              "load rewarded <id> <request>"
//   "show rewarded"                       "initialize placements <gameId> test=0|1"
//   "show placement <id>"
// where <request> is AdRequest::Describe(), e.g. "max_ad_content_rating=G child=1".
// Queries (IsLoaded, IsPlacementReady, IsSupported) are not recorded.
// Nothing happens on its own: the test completes loads, fires events and ends
// shown placements. Showing consumes a loaded advert, as on a real network.
#include "engine/services/AdProvider.h"

#include <vector>

namespace engine {

using AdCallLog = std::shared_ptr<std::vector<std::string>>;

class RecordingInterstitial : public InterstitialAd {
 public:
  RecordingInterstitial(std::string adUnitId, AdCallLog log) : id_(std::move(adUnitId)), log_(std::move(log)) {}
  void Load(const AdRequest& request) override;
  void Show() override;
  bool IsLoaded() const override { return loaded_; }

  const std::string& AdUnitId() const { return id_; }
  int LoadCount() const { return loads_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  std::string id_;
  AdCallLog log_;
  bool loaded_ = false;
  int loads_ = 0;
};

class RecordingRewardedVideo : public RewardBasedVideo {
 public:
  explicit RecordingRewardedVideo(AdCallLog log) : log_(std::move(log)) {}
  void Load(const AdRequest& request, const std::string& adUnitId) override;
  bool IsLoaded() const override { return loaded_; }
  void Show() override;

  /// Marks the video loaded and fires onLoaded.
  void CompleteLoad();
  /// Fires onFailedToLoad with `message`; the video stays unloaded.
  void FailLoad(const std::string& message);
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  AdCallLog log_;
  bool loaded_ = false;
};

class RecordingPlacements : public PlacementAdService {
 public:
  explicit RecordingPlacements(AdCallLog log) : log_(std::move(log)) {}
  bool IsSupported() const override { return supported_; }
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsPlacementReady(const std::string&) const override { return ready_; }
  void ShowPlacement(const std::string& placementId, std::function<void(ShowResult)> onFinish) override;

  void SetSupported(bool supported) { supported_ = supported; }
  void SetReady(bool ready) { ready_ = ready; }
  bool HasPendingShow() const { return static_cast<bool>(pending_); }
  /// Ends the placement being shown and calls its callback with `result`.
  void FinishShow(ShowResult result);

 private:
  AdCallLog log_;
  bool supported_ = true;
  bool ready_ = true;
  std::function<void(ShowResult)> pending_;
};

class RecordingAdProvider : public AdProvider {
 public:
  RecordingAdProvider();
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideo& RewardedVideo() override { return video_; }
  PlacementAdService& Placements() override { return placements_; }

  const std::vector<std::string>& Calls() const { return *log_; }
  void ClearCalls() { log_->clear(); }
  /// Every interstitial created, oldest first.
  const std::vector<std::shared_ptr<RecordingInterstitial>>& Interstitials() const { return interstitials_; }
  RecordingRewardedVideo& Video() { return video_; }
  RecordingPlacements& PlacementService() { return placements_; }

 private:
  AdCallLog log_;
  std::vector<std::shared_ptr<RecordingInterstitial>> interstitials_;
  RecordingRewardedVideo video_;
  RecordingPlacements placements_;
};

}  // namespace engine
