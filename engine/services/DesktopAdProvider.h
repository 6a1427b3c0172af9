#pragma once
// Adverts on desktop: no network. Every advert is ready at once, and showing
// one puts up the game's own full-screen card. The app draws the card
// (CardShowing, CardText, CardIsVideo, CardCountdown) and calls Tick every
// frame with the real frame time.
//
// Two kinds of card:
//   interstitial  closes on a click, a touch or a confirm key (CloseCard or
//                 SkipCard), or by itself after `cardSeconds`. A frequency
//                 cap holds it back (the game's call does nothing) in the
//                 first `startSeconds` of real time after the game starts and
//                 until `minSeconds` have passed since the last card closed,
//                 as ad networks cap their publishers' interstitials.
//   video         (rewarded video, placement) counts `videoSeconds` down;
//                 then its "close" button (CloseCard) ends it as finished.
//                 Its "skip" button (SkipCard) ends it as skipped at any time
//                 before. It never closes by itself.
//
// While a card is up it holds the runtime's Suspension: the game under it
// stands still (no physics, no game input, scaled time 0) until it closes.
//
// Events and show results are delivered from Tick on the main thread, never
// from inside the game's own call (as a real ad network posts them later):
//   rewarded video: Load -> onLoaded; Show -> onOpening, onStarted, card;
//                   finished: onRewarded("reward", 1), onClosed;
//                   skipped: onClosed only.
//   placements:     always ready; Show -> card, then the result Finished or
//                   Skipped (Failed when another card is already up).
#include "engine/services/AdProvider.h"

#include <functional>
#include <vector>

namespace engine {

/// State shared by the provider and the advert objects it created; an advert
/// that outlives its provider does nothing.
struct DesktopAdCard {
  bool showing = false;
  bool video = false;
  std::string text;
  /// Interstitial: time until it closes by itself; video: until "close" is offered.
  float remaining = 0.0f;
  float seconds = 2.0f;
  float videoSeconds = 5.0f;
  /// The interstitial frequency cap, in seconds of real time (Time::unscaledTime).
  double minSeconds = 0.0, startSeconds = 0.0;
  /// Real time at which the last card closed; none yet: a very early time.
  double lastClosedAt = -1e300;
  std::function<void()> onClose;
  std::function<void()> onSkip;
  std::vector<std::function<void()>> events;

  DesktopAdCard() = default;
  DesktopAdCard(const DesktopAdCard&) = delete;
  DesktopAdCard& operator=(const DesktopAdCard&) = delete;
  ~DesktopAdCard();

  /// False (and nothing changes) when a card is already up.
  bool Open(std::string cardText, std::function<void()> closeAction);
  /// A video card: `finished` runs when it is closed after its countdown,
  /// `skipped` when it is skipped.
  bool OpenVideo(std::string cardText, std::function<void()> finished, std::function<void()> skipped);
  /// Ends the card as finished; a video card still counting down stays up.
  void Close();
  /// Ends the card as skipped (an interstitial simply closes).
  void Skip();
  void Post(std::function<void()> event) { events.push_back(std::move(event)); }
  /// Whether the frequency cap lets an interstitial show now; when not, `why` says so.
  bool InterstitialAllowed(std::string& why) const;
};

/// The interstitial frequency cap of the desktop provider.
struct InterstitialCap {
  /// Least real time between the close of one card and the next interstitial.
  double minSeconds = 0.0;
  /// No interstitial in this much real time after the game starts.
  double startSeconds = 0.0;
};

class DesktopAdProvider : public AdProvider {
 public:
  /// The default cap lets every interstitial show (the game's settings set it).
  explicit DesktopAdProvider(float cardSeconds = 2.0f, float videoSeconds = 5.0f, InterstitialCap cap = {});
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardBasedVideo& RewardedVideo() override { return video_; }
  PlacementAdService& Placements() override { return placements_; }

  bool CardShowing() const { return card_->showing; }
  std::string CardText() const { return card_->showing ? card_->text : std::string(); }
  /// A video card (with "skip" and, after its countdown, "close") is up.
  bool CardIsVideo() const { return card_->showing && card_->video; }
  /// Seconds until a video card offers "close"; 0 once it does.
  float CardCountdown() const { return CardIsVideo() && card_->remaining > 0.0f ? card_->remaining : 0.0f; }
  /// Counts the card's real time down, then delivers pending events.
  void Tick(float unscaledDt);
  /// The "close" button (a click, a touch or a confirm key on an interstitial).
  void CloseCard() { card_->Close(); }
  /// The "skip" button, Escape or the pad's back button.
  void SkipCard() { card_->Skip(); }

 private:
  class Video : public RewardBasedVideo {
   public:
    explicit Video(DesktopAdCard& card) : card_(card) {}
    void Load(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

   private:
    DesktopAdCard& card_;
    bool loaded_ = false;
  };
  class CardPlacements : public PlacementAdService {
   public:
    explicit CardPlacements(DesktopAdCard& card) : card_(card) {}
    bool IsSupported() const override { return true; }
    void Initialize(const std::string& gameId, bool testMode) override {}
    bool IsPlacementReady(const std::string&) const override { return true; }
    void ShowPlacement(const std::string& placementId, std::function<void(ShowResult)> onFinish) override;

   private:
    DesktopAdCard& card_;
  };

  std::shared_ptr<DesktopAdCard> card_;
  Video video_;
  CardPlacements placements_;
};

}  // namespace engine
