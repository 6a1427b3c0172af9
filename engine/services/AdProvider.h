#pragma once
// The advert services the game talks to: the ad network (interstitials and the
// rewarded video) and the second ad service's placements. Implementations:
// DesktopAdProvider (the game's own cards), NullAdProvider (adverts switched
// off), RecordingAdProvider (tests).
#include "engine/services/InterstitialAd.h"
#include "engine/services/PlacementAdService.h"
#include "engine/services/RewardBasedVideo.h"

#include <memory>
#include <string>

namespace engine {

class AdProvider {
 public:
  virtual ~AdProvider() = default;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  /// The single rewarded video object; it lives as long as the provider.
  virtual RewardBasedVideo& RewardedVideo() = 0;
  virtual PlacementAdService& Placements() = 0;
};

}  // namespace engine
