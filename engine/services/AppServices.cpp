/*
 * Maps what a platform reports about itself, an SDL name or a browser's user agent, to a
 * PlatformKind, and a kind to a lower-case word; matching is case-sensitive.
 */
#include "engine/services/AppServices.h"

namespace engine {

const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android: return "android";
    case PlatformKind::IPhone: return "iphone";
    case PlatformKind::Other: return "desktop";
  }
  // Reached only by a value outside the enumerators, which would otherwise run off the end of the
  // function.
  return "desktop";
}

PlatformKind PlatformFromSdlName(std::string_view name) {
  if (name == "Android") return PlatformKind::Android;
  if (name == "iOS") return PlatformKind::IPhone;
  return PlatformKind::Other;
}

PlatformKind PlatformFromUserAgent(std::string_view ua, int touchPoints) {
  if (ua.find("Android") != std::string_view::npos) return PlatformKind::Android;
  for (std::string_view apple : {"iPhone", "iPad", "iPod"})
    if (ua.find(apple) != std::string_view::npos) return PlatformKind::IPhone;
  if (ua.find("Macintosh") != std::string_view::npos && touchPoints > 1) return PlatformKind::IPhone;
  return PlatformKind::Other;
}

}  // namespace engine
