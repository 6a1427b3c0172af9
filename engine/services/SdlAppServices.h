#pragma once
// App services on SDL. Identifier, store hosts and the iOS store's app id come
// from the configuration ("app.identifier", "store.androidWebHost",
// "store.iosHost", "store.iosAppId"), read at each call. The platform is SDL's unless the configuration value "platform"
// ("android" | "iphone" | "desktop") overrides it, which lets desktop runs
// exercise the phone paths.
#include "engine/services/AppServices.h"
#include "engine/services/Configuration.h"

namespace engine {

class SdlAppServices : public AppServices {
 public:
  explicit SdlAppServices(const Configuration& config = Configuration::Get()) : config_(config) {}

  std::string Version() const override;
  std::string AppIdentifier() const override;
  PlatformKind Platform() const override;
  std::string StoreHostAndroidWeb() const override;
  std::string StoreHostIos() const override;
  /// "store.iosAppId": digits only (a JSON string or a whole number); anything
  /// else is reported and gives "".
  std::string IosAppId() const override;
  /// Hands the address to the system (browser or store app); failures are logged.
  void OpenUrl(const std::string& url) override;
  void Quit() override { quit_ = true; }
#ifdef __EMSCRIPTEN__
  bool CanQuit() const override { return false; }
#endif
  bool QuitRequested() const override { return quit_; }

 protected:
  const Configuration& config_;

 private:
  bool quit_ = false;
};

}  // namespace engine
