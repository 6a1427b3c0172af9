#pragma once
// Static access to the current outside services. Until the app installs real
// ones, each is a harmless default: adverts off (NullAdProvider), a recording
// share sheet, recording app services (nothing is opened) and a recording HTTP
// client (requests stay pending), so tests never reach the network or the
// desktop by accident.
#include "engine/services/AdProvider.h"
#include "engine/services/AppServices.h"
#include "engine/services/HttpClient.h"
#include "engine/services/ShareSheet.h"

#include <memory>

namespace engine {

class Configuration;
class DesktopAdProvider;
class DesktopShareSheet;

class Services {
 public:
  static AdProvider& Ads();
  static ShareSheet& Share();
  static AppServices& App();
  static HttpClient& Http();

  // Each setter takes ownership; nullptr restores the default.
  static void SetAds(std::unique_ptr<AdProvider> ads);
  static void SetShare(std::unique_ptr<ShareSheet> share);
  static void SetApp(std::unique_ptr<AppServices> app);
  static void SetHttp(std::unique_ptr<HttpClient> http);
  /// Back to the defaults (tests).
  static void Reset();

  /// The services of a real run on this machine: the desktop advert cards (or
  /// none when "ads.enabled" is false), the desktop share sheet, SDL app
  /// services and libcurl.
  static void InstallDesktop(const Configuration& config);
  /// The desktop advert provider or share sheet when installed, else nullptr:
  /// the app draws their card and notice.
  static DesktopAdProvider* DesktopAds();
  static DesktopShareSheet* DesktopShare();
  /// Advances the desktop card and notice by real time; call once per frame.
  static void Tick(float unscaledDt);
};

}  // namespace engine
