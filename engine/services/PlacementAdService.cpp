/*
 * Turns a show result into a lowercase word; a value outside the enumeration reads as "failed".
 */
#include "engine/services/PlacementAdService.h"

namespace engine {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Finished: return "finished";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Failed: return "failed";
  }
  return "failed";
}

}  // namespace engine
