#include "engine/services/DesktopAdProvider.h"

#include "engine/core/Log.h"
#include "engine/core/Suspension.h"

namespace engine {
namespace {

const char* const kInterstitialText = "ADVERT\n\nunderfoot shows its own card here on desktop.\n\nClick to continue";
const char* const kRewardedText = "REWARDED VIDEO\n\nThanks for watching!\n\nClick to continue";
const char* const kPlacementText = "SPONSORED VIDEO\n\nThanks for watching!\n\nClick to continue";

class CardInterstitial : public InterstitialAd {
 public:
  explicit CardInterstitial(std::weak_ptr<DesktopAdCard> card) : card_(std::move(card)) {}
  void Load(const AdRequest&) override { loaded_ = true; }
  void Show() override {
    auto card = card_.lock();
    if (!card || !loaded_) return;
    if (card->Open(kInterstitialText, nullptr)) loaded_ = false;
  }
  bool IsLoaded() const override { return loaded_; }

 private:
  std::weak_ptr<DesktopAdCard> card_;
  bool loaded_ = false;
};

}  // namespace

DesktopAdCard::~DesktopAdCard() { Suspension::Release(this); }

bool DesktopAdCard::Open(std::string cardText, std::function<void()> closeAction) {
  if (showing) return false;
  showing = true;
  Suspension::Hold(this);
  text = std::move(cardText);
  remaining = seconds;
  onClose = std::move(closeAction);
  return true;
}

void DesktopAdCard::Close() {
  if (!showing) return;
  showing = false;
  Suspension::Release(this);
  text.clear();
  auto action = std::move(onClose);
  onClose = nullptr;
  if (action) action();
}

DesktopAdProvider::DesktopAdProvider(float cardSeconds)
    : card_(std::make_shared<DesktopAdCard>()), video_(*card_), placements_(*card_) {
  card_->seconds = cardSeconds;
}

std::shared_ptr<InterstitialAd> DesktopAdProvider::CreateInterstitial(const std::string&) {
  return std::make_shared<CardInterstitial>(card_);
}

void DesktopAdProvider::Tick(float unscaledDt) {
  if (card_->showing) {
    card_->remaining -= unscaledDt;
    if (card_->remaining <= 0.0f) card_->Close();
  }
  // Events posted by these handlers wait for the next tick.
  auto events = std::move(card_->events);
  card_->events.clear();
  for (auto& event : events) event();
}

void DesktopAdProvider::Video::Load(const AdRequest&, const std::string&) {
  loaded_ = true;
  card_.Post([this] { FireLoaded(); });
}

void DesktopAdProvider::Video::Show() {
  if (!loaded_) return;
  bool opened = card_.Open(kRewardedText, [this] {
    card_.Post([this] {
      FireRewarded("reward", 1.0);
      FireClosed();
    });
  });
  if (!opened) return;
  loaded_ = false;
  card_.Post([this] {
    FireOpening();
    FireStarted();
  });
}

void DesktopAdProvider::CardPlacements::ShowPlacement(const std::string& placementId,
                                                      std::function<void(ShowResult)> onFinish) {
  auto finish = [this, onFinish](ShowResult result) {
    card_.Post([onFinish, result] {
      if (onFinish) onFinish(result);
    });
  };
  if (!card_.Open(kPlacementText, [finish] { finish(ShowResult::Finished); })) {
    Log::Warningf("Placement '{}' not shown: another advert card is up", placementId);
    finish(ShowResult::Failed);
  }
}

}  // namespace engine
