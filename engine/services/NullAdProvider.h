#pragma once
// Adverts switched off: every call does nothing, nothing is ever loaded or
// ready, and no event or show result is ever delivered.
#include "engine/services/AdProvider.h"

namespace engine {

class NullAdProvider : public AdProvider {
 public:
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideo& RewardedVideo() override { return video_; }
  PlacementAdService& Placements() override { return placements_; }

 private:
  struct Video : RewardBasedVideo {
    void Load(const AdRequest&, const std::string&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
  };
  struct NoPlacements : PlacementAdService {
    bool IsSupported() const override { return false; }
    void Initialize(const std::string&, bool) override {}
    bool IsPlacementReady(const std::string&) const override { return false; }
    void ShowPlacement(const std::string&, std::function<void(ShowResult)>) override {}
  };
  Video video_;
  NoPlacements placements_;
};

}  // namespace engine
