/*
 * Owns the one current instance of each outside service and hands out references to it. A getter
 * builds the default on first use, a setter swaps in another object, and InstallDesktop goes
 * through the setters to put the real set in place. Setting or resetting a service destroys the
 * old object, so a reference from a getter must not be kept across either. Tick reaches only the
 * desktop advert provider and share sheet.
 */
#include "engine/services/Services.h"

#include "engine/services/Configuration.h"
#ifdef __EMSCRIPTEN__
#include "engine/services/WebHttpClient.h"
#else
#include "engine/services/CurlHttpClient.h"
#endif
#include "engine/services/DesktopAdProvider.h"
#include "engine/services/DesktopShareSheet.h"
#include "engine/services/NullAdProvider.h"
#include "engine/services/RecordingAppServices.h"
#include "engine/services/RecordingHttpClient.h"
#include "engine/services/RecordingShareSheet.h"
#include "engine/services/SdlAppServices.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {
// The two raw pointers own nothing: they alias `ads` and `share`, so whatever replaces an owner
// must update its alias too.
struct Current {
  std::unique_ptr<AdProvider> ads;
  std::unique_ptr<ShareSheet> share;
  std::unique_ptr<AppServices> app;
  std::unique_ptr<HttpClient> http;
  // The desktop kinds among them, found once when they are set (Tick asks every frame).
  DesktopAdProvider* desktopAds = nullptr;
  DesktopShareSheet* desktopShare = nullptr;
};
Current& State() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static Current current;
  return current;
}
}  // namespace

AdProvider& Services::Ads() {
  auto& s = State();
  // The alias needs no update here, since the default is not a desktop provider and desktopAds is
  // already null.
  if (!s.ads) s.ads = std::make_unique<NullAdProvider>();
  return *s.ads;
}
ShareSheet& Services::Share() {
  auto& s = State();
  if (!s.share) s.share = std::make_unique<RecordingShareSheet>();
  return *s.share;
}
AppServices& Services::App() {
  auto& s = State();
  if (!s.app) s.app = std::make_unique<RecordingAppServices>();
  return *s.app;
}
HttpClient& Services::Http() {
  auto& s = State();
  if (!s.http) s.http = std::make_unique<RecordingHttpClient>();
  return *s.http;
}

void Services::SetAds(std::unique_ptr<AdProvider> ads) {
  auto& s = State();
  s.ads = std::move(ads);
  // The cast gives null for another kind of provider and for a null pointer, so SetAds(nullptr)
  // also stops the ticking.
  s.desktopAds = dynamic_cast<DesktopAdProvider*>(s.ads.get());
}
void Services::SetShare(std::unique_ptr<ShareSheet> share) {
  auto& s = State();
  s.share = std::move(share);
  s.desktopShare = dynamic_cast<DesktopShareSheet*>(s.share.get());
}
void Services::SetApp(std::unique_ptr<AppServices> app) { State().app = std::move(app); }
void Services::SetHttp(std::unique_ptr<HttpClient> http) { State().http = std::move(http); }

void Services::Reset() {
  auto& s = State();
  s.ads.reset();
  s.share.reset();
  s.app.reset();
  s.http.reset();
  // The owners were reset without the setters, so the aliases are cleared by hand; otherwise the
  // next Tick would call into destroyed objects.
  s.desktopAds = nullptr;
  s.desktopShare = nullptr;
}

void Services::InstallDesktop(const Configuration& config) {
  if (config.GetBool("ads.enabled", true)) {
    InterstitialCap cap;
    cap.minSeconds = config.GetSeconds("ads.interstitialMinSeconds", 180.0);
    cap.startSeconds = config.GetSeconds("ads.interstitialStartSeconds", 60.0);
    SetAds(std::make_unique<DesktopAdProvider>(static_cast<float>(config.GetSeconds("ads.desktopCardSeconds", 2.0)),
                                               static_cast<float>(config.GetSeconds("ads.desktopVideoSeconds", 5.0)),
                                               cap));
  } else
    SetAds(std::make_unique<NullAdProvider>());
  SetShare(std::make_unique<DesktopShareSheet>());
  // SdlAppServices keeps a reference to `config`, so the configuration must outlive the installed
  // service.
  SetApp(std::make_unique<SdlAppServices>(config));
#ifdef __EMSCRIPTEN__
  // A page: the browser's fetch, which checks certificates itself.
  WebHttpClient::Options http;
  // The option's own default is passed as the fallback, so the 10 seconds stay in force when
  // nothing is configured.
  http.totalTimeoutSeconds = config.GetNumber("probe.timeoutSeconds", http.totalTimeoutSeconds);
  SetHttp(std::make_unique<WebHttpClient>(http));
#else
  CurlHttpClient::Options http;
  // As above, each limit falls back to the default that CurlHttpClient::Options already holds.
  http.connectTimeoutSeconds = config.GetSeconds("probe.connectTimeoutSeconds", http.connectTimeoutSeconds);
  http.totalTimeoutSeconds = config.GetSeconds("probe.timeoutSeconds", http.totalTimeoutSeconds);
  http.caFile = config.GetString("probe.caFile", "");
  SetHttp(std::make_unique<CurlHttpClient>(http));
#endif
}

DesktopAdProvider* Services::DesktopAds() { return State().desktopAds; }
DesktopShareSheet* Services::DesktopShare() { return State().desktopShare; }

void Services::Tick(float unscaledDt) {
  if (auto* ads = DesktopAds()) ads->Tick(unscaledDt);
  if (auto* share = DesktopShare()) share->Tick(unscaledDt);
}

}  // namespace engine
