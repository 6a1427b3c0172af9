#include "engine/render/SpriteRef.h"

namespace engine {

bool SpriteRef::Resolve(std::string& error) {
  if (key.empty()) return true;
  return SpriteSheets::Find(key, &error) != nullptr;
}

const SpriteFrame* SpriteRef::get() const {
  if (key.empty()) return nullptr;
  // Animators swap keys every few frames; the cache makes the common case a compare.
  if (key != cachedKey_ || cachedGeneration_ != SpriteSheets::generation()) {
    cachedKey_ = key;
    cachedGeneration_ = SpriteSheets::generation();
    cached_ = SpriteSheets::Find(key);
  }
  return cached_;
}

}  // namespace engine
