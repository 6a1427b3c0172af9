/*
 * Converts between platform kinds and names; a name it does not know becomes Other, which is
 * reported as "desktop".
 */
#include "engine/services/AppServices.h"

namespace engine {

const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android: return "android";
    case PlatformKind::IPhone: return "iphone";
    case PlatformKind::Other: return "desktop";
  }
  // Reached only by a value outside the enumerators.
  return "desktop";
}

PlatformKind PlatformFromSdlName(std::string_view name) {
  if (name == "Android") return PlatformKind::Android;
  if (name == "iOS") return PlatformKind::IPhone;
  return PlatformKind::Other;
}

}  // namespace engine
