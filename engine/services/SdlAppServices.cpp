#include "engine/services/SdlAppServices.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {

std::string SdlAppServices::Version() const { return UNDERFOOT_VERSION; }

std::string SdlAppServices::AppIdentifier() const { return config_.GetString("app.identifier"); }

std::string SdlAppServices::StoreHostAndroidWeb() const { return config_.GetString("store.androidWebHost"); }

std::string SdlAppServices::StoreHostIos() const { return config_.GetString("store.iosHost"); }

PlatformKind SdlAppServices::Platform() const {
  std::string forced = config_.GetString("platform");
  for (PlatformKind kind : {PlatformKind::Android, PlatformKind::IPhone, PlatformKind::Other})
    if (forced == PlatformKindName(kind)) return kind;
  if (!forced.empty())
    Log::Warningf("Configuration 'platform' is \"{}\"; expected \"android\", \"iphone\" or \"desktop\"; "
                  "using this system's platform",
                  forced);
  return PlatformFromSdlName(SDL_GetPlatform());
}

void SdlAppServices::OpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) Log::Infof("Opened {}", url);
  else Log::Warningf("Could not open {}: {}", url, SDL_GetError());
}

}  // namespace engine
