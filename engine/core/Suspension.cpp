/*
 * Keeps the list of distinct holders; the game counts as suspended while the list is not empty.
 */
#include "engine/core/Suspension.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
std::vector<const void*>& Holders() {
  static std::vector<const void*> holders;
  return holders;
}
}  // namespace

void Suspension::Hold(const void* holder) {
  auto& h = Holders();
  // Listing a holder once lets a single Release undo repeated holds.
  if (std::find(h.begin(), h.end(), holder) == h.end()) h.push_back(holder);
}

void Suspension::Release(const void* holder) {
  auto& h = Holders();
  h.erase(std::remove(h.begin(), h.end(), holder), h.end());
}

bool Suspension::Active() { return !Holders().empty(); }

void Suspension::Reset() { Holders().clear(); }

}  // namespace engine
