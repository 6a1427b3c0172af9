#pragma once
// One full-screen advert object of the ad network: load it once, show it once.
#include "engine/services/AdRequest.h"

namespace engine {

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void Load(const AdRequest& request) = 0;
  /// Showing an advert that has not finished loading is up to the provider.
  virtual void Show() = 0;
  virtual bool IsLoaded() const = 0;
};

}  // namespace engine
