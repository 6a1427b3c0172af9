#pragma once
// Lists whose members leave an empty slot (nullptr) when they go, each member
// knowing its own place, so that removing thousands is not quadratic: the
// gaps are closed up in one pass, keeping the order, before the list is next
// walked.
#include <cstddef>
#include <vector>

namespace engine {

/// Closes the gaps of `list` if it has any (`gaps` counts them) and tells each
/// member its new place through `setSlot(member, index)`.
template <class T, class SetSlot>
void CloseSlotGaps(std::vector<T*>& list, size_t& gaps, SetSlot&& setSlot) {
  if (gaps == 0) return;
  std::erase(list, nullptr);
  for (size_t i = 0; i < list.size(); ++i) setSlot(list[i], i);
  gaps = 0;
}

}  // namespace engine
