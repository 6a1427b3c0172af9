/*
 * Stores cast offsets by linear probing, growing early enough that every probe loop meets an empty
 * slot.
 */
#include "engine/core/CastCache.h"

namespace engine {

void CastCache::Add(const std::type_info* t, std::ptrdiff_t offset) {
  // A ninth entry in 16 slots gives 18 > 16, so the table doubles first.
  if ((count_ + 1) * 2 > slots_.size()) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    count_ = 0;
    for (const Slot& s : old)
      if (s.type) Add(s.type, s.offset);
  }
  const size_t mask = slots_.size() - 1;
  size_t i = Hash(t) & mask;
  while (slots_[i].type && slots_[i].type != t) i = (i + 1) & mask;
  if (!slots_[i].type) ++count_;
  slots_[i] = {t, offset};
}

}  // namespace engine
