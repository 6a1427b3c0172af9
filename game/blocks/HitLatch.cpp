#include "game/blocks/HitLatch.h"

namespace game {

// Several hits set before one call still yield a single true.
bool HitLatch::Take() {
  const bool was = set_;
  set_ = false;
  return was;
}

}  // namespace game
