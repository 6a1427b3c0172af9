#pragma once
// What the game asks of the app and the platform: version, identifiers, store
// hosts, platform kind, opening an address, quitting.
#include <string>
#include <string_view>

namespace engine {

enum class PlatformKind { Android, IPhone, Other };

const char* PlatformKindName(PlatformKind kind);
/// From SDL_GetPlatform()'s name: "Android", "iOS"; anything else is Other.
PlatformKind PlatformFromSdlName(std::string_view name);
/// From a browser's user agent: Android phones and tablets, iPhones, iPads
/// and iPods (an iPad asking for the desktop site says "Macintosh" and has a
/// touch screen: `touchPoints` > 1); anything else is Other.
PlatformKind PlatformFromUserAgent(std::string_view userAgent, int touchPoints = 0);

class AppServices {
 public:
  virtual ~AppServices() = default;
  /// The build's version.
  virtual std::string Version() const = 0;
  /// The package / bundle identifier the app is installed under.
  virtual std::string AppIdentifier() const = 0;
  virtual PlatformKind Platform() const = 0;
  /// Host of the Android store's web pages, e.g. for share texts.
  virtual std::string StoreHostAndroidWeb() const = 0;
  virtual std::string StoreHostIos() const = 0;
  /// The iOS store's numeric id of the app (its addresses need that number,
  /// not the bundle identifier); "" when none is configured correctly.
  virtual std::string IosAppId() const = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  /// Asks the app to end; the main loop reads QuitRequested and stops.
  virtual void Quit() = 0;
  /// Whether the app can end itself (a browser page cannot: the game then
  /// offers no way to quit).
  virtual bool CanQuit() const { return true; }
  virtual bool QuitRequested() const = 0;
};

}  // namespace engine
