/*
 * Reports the build's version, store identity and platform, and opens addresses through SDL. The
 * store hosts are passed on as configured, but the iOS app id and the forced platform are checked
 * first. A bad one is logged as a warning at each call and replaced by an empty id or the detected
 * platform.
 */
#include "engine/services/SdlAppServices.h"

#include "engine/core/Log.h"
#include "engine/services/BrowserPage.h"

#include <SDL.h>

namespace engine {

std::string SdlAppServices::Version() const { return UNDERFOOT_VERSION; }

std::string SdlAppServices::AppIdentifier() const { return config_.GetString("app.identifier"); }

std::string SdlAppServices::StoreHostAndroidWeb() const { return config_.GetString("store.androidWebHost"); }

std::string SdlAppServices::StoreHostIos() const { return config_.GetString("store.iosHost"); }

std::string SdlAppServices::IosAppId() const {
  // Either a string of digits or a whole number.
  std::string id;
  // Works on the raw JSON because two value types are accepted: 12345 and "12345" both give
  // "12345". A missing, negative or fractional value leaves the id empty and ends in the warning.
  const nlohmann::json& all = config_.Values();
  if (auto store = all.find("store"); store != all.end() && store->is_object()) {
    if (auto v = store->find("iosAppId"); v != store->end()) {
      if (v->is_string()) id = v->get<std::string>();
      else if (v->is_number_integer() && v->get<long long>() >= 0) id = std::to_string(v->get<long long>());
    }
  }
  const bool digits = !id.empty() && id.size() <= 20 && id.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    Log::Warningf("Configuration 'store.iosAppId' must be the iOS store's numeric app id (digits only); the iOS "
                  "store link has no app id");
    return "";
  }
  return id;
}

PlatformKind SdlAppServices::Platform() const {
  std::string forced = config_.GetString("platform");
  // The match is exact; an empty value means no override and falls through without a warning.
  for (PlatformKind kind : {PlatformKind::Android, PlatformKind::IPhone, PlatformKind::Other})
    if (forced == PlatformKindName(kind)) return kind;
  if (!forced.empty())
    Log::Warningf("Configuration 'platform' is \"{}\"; expected \"android\", \"iphone\" or \"desktop\"; "
                  "using this system's platform",
                  forced);
#ifdef __EMSCRIPTEN__
  // A page: the phone is the one the browser runs on.
  return PlatformFromUserAgent(BrowserPage::UserAgent(), BrowserPage::TouchPoints());
#else
  return PlatformFromSdlName(SDL_GetPlatform());
#endif
}

void SdlAppServices::OpenUrl(const std::string& url) {
  // Zero means SDL passed the address on, not that a page loaded.
  if (SDL_OpenURL(url.c_str()) == 0) Log::Infof("Opened {}", url);
  else Log::Warningf("Could not open {}: {}", url, SDL_GetError());
}

}  // namespace engine
