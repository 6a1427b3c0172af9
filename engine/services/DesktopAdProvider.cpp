/*
 * Imitates an advert network with a single card that the interstitials, the rewarded video and the
 * placements share. Opening a card fills the shared DesktopAdCard and suspends the game; Close or
 * Skip resets it and runs the matching action. The video and placement actions only post events,
 * which Tick delivers later. Tick must therefore run every frame, both to count the card down and
 * to deliver results.
 */
#include "engine/services/DesktopAdProvider.h"

#include "engine/core/Log.h"

#include <algorithm>
#include "engine/core/Suspension.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

const char* const kInterstitialText = "ADVERT\n\nUNDERFOOT SHOWS ITS OWN CARD\nHERE ON A DESKTOP";
const char* const kRewardedText = "REWARDED VIDEO\n\nA VIDEO PLAYS HERE ON PHONES";
const char* const kPlacementText = "SPONSORED VIDEO\n\nA VIDEO PLAYS HERE ON PHONES";

class CardInterstitial : public InterstitialAd {
 public:
  explicit CardInterstitial(std::weak_ptr<DesktopAdCard> card) : card_(std::move(card)) {}
  void Load(const AdRequest&) override { loaded_ = true; }
  void Show() override {
    auto card = card_.lock();
    // The weak pointer is empty once the provider is gone, and Show then does nothing.
    if (!card || !loaded_) return;
    std::string why;
    if (!card->InterstitialAllowed(why)) {
      // The advert stays loaded when held back, so a later Show can still open it.
      Log::Infof("interstitial held back: {}", why);
      return;
    }
    if (card->Open(kInterstitialText, nullptr)) loaded_ = false;
  }
  bool IsLoaded() const override { return loaded_; }

 private:
  std::weak_ptr<DesktopAdCard> card_;
  bool loaded_ = false;
};

}  // namespace

// Lets the game run again if the card is destroyed while showing.
DesktopAdCard::~DesktopAdCard() { Suspension::Release(this); }

bool DesktopAdCard::InterstitialAllowed(std::string& why) const {
  const double now = Time::unscaledTime;
  if (now < startSeconds) {
    why = fmt::format("{:.0f} s since the game started, none before {:g} s", now, startSeconds);
    return false;
  }
  // With a least of 180 s and a card closed at 100 s, 250 s is refused (150 passed) and 280 s is
  // allowed. Video cards set lastClosedAt as well, though they are not held back themselves.
  if (now - lastClosedAt < minSeconds) {
    why = fmt::format("{:.0f} s since the last advert card, the least is {:g} s", now - lastClosedAt, minSeconds);
    return false;
  }
  return true;
}

bool DesktopAdCard::Open(std::string cardText, std::function<void()> closeAction) {
  if (showing) return false;
  showing = true;
  Suspension::Hold(this);
  video = false;
  text = std::move(cardText);
  remaining = seconds;
  onClose = std::move(closeAction);
  onSkip = nullptr;
  return true;
}

bool DesktopAdCard::OpenVideo(std::string cardText, std::function<void()> finished, std::function<void()> skipped) {
  // Open sets the card up as an interstitial; the lines below then override the kind, the
  // countdown and the skip action.
  if (!Open(std::move(cardText), std::move(finished))) return false;
  video = true;
  remaining = videoSeconds;
  onSkip = std::move(skipped);
  return true;
}

void DesktopAdCard::Close() {
  if (!showing) return;
  if (video && remaining > 0.0f) return;  // "close" is not offered yet
  // The action is taken out and runs last, once the card is fully reset, so it may open a new card
  // without having it wiped.
  auto action = std::move(onClose);
  showing = false;
  lastClosedAt = Time::unscaledTime;
  video = false;
  Suspension::Release(this);
  text.clear();
  onClose = nullptr;
  onSkip = nullptr;
  if (action) action();
}

void DesktopAdCard::Skip() {
  if (!showing) return;
  // An interstitial has no skip action, so its close action runs instead.
  auto action = video ? std::move(onSkip) : std::move(onClose);
  showing = false;
  lastClosedAt = Time::unscaledTime;
  video = false;
  Suspension::Release(this);
  text.clear();
  onClose = nullptr;
  onSkip = nullptr;
  if (action) action();
}

DesktopAdProvider::DesktopAdProvider(float cardSeconds, float videoSeconds, InterstitialCap cap)
    : card_(std::make_shared<DesktopAdCard>()), video_(*card_), placements_(*card_) {
  card_->seconds = cardSeconds;
  card_->videoSeconds = videoSeconds;
  card_->minSeconds = cap.minSeconds;
  card_->startSeconds = cap.startSeconds;
}

std::shared_ptr<InterstitialAd> DesktopAdProvider::CreateInterstitial(const std::string&) {
  return std::make_shared<CardInterstitial>(card_);
}

void DesktopAdProvider::Tick(float unscaledDt) {
  if (card_->showing) {
    // Stops at 0: a video then waits there with "close" offered, while an interstitial closes in
    // this same tick.
    card_->remaining = std::max(0.0f, card_->remaining - unscaledDt);
    if (card_->remaining <= 0.0f && !card_->video) card_->Close();
  }
  // Events posted by these handlers wait for the next tick.
  auto events = std::move(card_->events);
  // A moved-from vector has unspecified contents, so it is emptied explicitly before handlers post
  // to it.
  card_->events.clear();
  for (auto& event : events) event();
}

void DesktopAdProvider::Video::Load(const AdRequest&, const std::string&) {
  loaded_ = true;
  card_.Post([this] { FireLoaded(); });
}

void DesktopAdProvider::Video::Show() {
  if (!loaded_) return;
  bool opened = card_.OpenVideo(
      kRewardedText,
      [this] {
        // Runs inside Close, so the events are posted to reach the game from Tick, the reward
        // before the close.
        card_.Post([this] {
          FireRewarded("reward", 1.0);
          FireClosed();
        });
      },
      [this] { card_.Post([this] { FireClosed(); }); });
  // With another card up, the video stays loaded and no event is posted.
  if (!opened) return;
  loaded_ = false;
  card_.Post([this] {
    FireOpening();
    FireStarted();
  });
}

void DesktopAdProvider::CardPlacements::ShowPlacement(const std::string& placementId,
                                                      std::function<void(ShowResult)> onFinish) {
  // Copied into both actions below, since they outlive this call. Failed goes through the queue
  // too, so the game never gets a result inside its own call.
  auto finish = [this, onFinish](ShowResult result) {
    card_.Post([onFinish, result] {
      if (onFinish) onFinish(result);
    });
  };
  if (!card_.OpenVideo(
          kPlacementText, [finish] { finish(ShowResult::Finished); }, [finish] { finish(ShowResult::Skipped); })) {
    Log::Warningf("Placement '{}' not shown: another advert card is up", placementId);
    finish(ShowResult::Failed);
  }
}

}  // namespace engine
