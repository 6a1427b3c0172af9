#pragma once
// The second ad service: initialised with a game identifier, shows placements
// by identifier and reports how each show ended.
#include <functional>
#include <string>

namespace engine {

enum class ShowResult { Finished, Skipped, Failed };

const char* ShowResultName(ShowResult result);

class PlacementAdService {
 public:
  virtual ~PlacementAdService() = default;
  /// Whether the service exists on this platform.
  virtual bool IsSupported() const = 0;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsPlacementReady(const std::string& placementId) const = 0;
  /// `onFinish` is called on the main thread when the shown placement ends.
  virtual void ShowPlacement(const std::string& placementId, std::function<void(ShowResult)> onFinish) = 0;
};

}  // namespace engine
