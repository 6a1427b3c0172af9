/*
 * Checks a sprite key against the sheets and refills the cache that get() reads.
 */
#include "engine/render/SpriteRef.h"

namespace engine {

bool SpriteRef::Resolve(std::string& error) {
  if (key.empty()) return true;
  return SpriteSheets::Find(key, &error) != nullptr;
}

const SpriteFrame* SpriteRef::Lookup() const {
  // A key that names nothing is cached too, with a null frame.
  cachedKey_ = key;
  cachedGeneration_ = SpriteSheets::generation();
  cached_ = SpriteSheets::Find(key);
  return cached_;
}

}  // namespace engine
