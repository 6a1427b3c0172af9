/*
 * Hands out interstitials that ignore every call, so callers get a real object to use even with
 * adverts off.
 */
#include "engine/services/NullAdProvider.h"

namespace engine {
namespace {
struct NullInterstitial : InterstitialAd {
  void Load(const AdRequest&) override {}
  void Show() override {}
  bool IsLoaded() const override { return false; }
};
}  // namespace

std::shared_ptr<InterstitialAd> NullAdProvider::CreateInterstitial(const std::string&) {
  return std::make_shared<NullInterstitial>();
}

}  // namespace engine
