#pragma once
// The ad network's single rewarded video object. Events are delivered on the
// main thread; each has one handler (assign it; an empty handler is skipped).
#include "engine/services/AdRequest.h"

#include <functional>
#include <string>

namespace engine {

class RewardBasedVideo {
 public:
  virtual ~RewardBasedVideo() = default;
  virtual void Load(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  std::function<void()> onLoaded;
  std::function<void(const std::string& message)> onFailedToLoad;
  std::function<void()> onOpening;
  std::function<void()> onStarted;
  std::function<void()> onClosed;
  /// The reward's type and amount, as the ad network reports them.
  std::function<void(const std::string& type, double amount)> onRewarded;
  std::function<void()> onLeftApplication;

  // Providers (and tests driving a recording provider) raise events with
  // these. The handler is copied first so it may replace itself.
  void FireLoaded() { Call(onLoaded); }
  void FireFailedToLoad(const std::string& message) { Call(onFailedToLoad, message); }
  void FireOpening() { Call(onOpening); }
  void FireStarted() { Call(onStarted); }
  void FireClosed() { Call(onClosed); }
  void FireRewarded(const std::string& type, double amount) { Call(onRewarded, type, amount); }
  void FireLeftApplication() { Call(onLeftApplication); }

 private:
  template <class F, class... A>
  static void Call(const F& handler, A&&... args) {
    F copy = handler;
    if (copy) copy(std::forward<A>(args)...);
  }
};

}  // namespace engine
