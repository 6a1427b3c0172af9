#pragma once
// SpriteRef: a designer field naming one sprite frame, "sheet/frame"
// (e.g. "player/small_stand"). An empty key means "no sprite".
#include <string>

#include "engine/core/Fields.h"
#include "engine/render/SpriteSheets.h"

namespace engine {

class SpriteRef final : public AssetHandle {
 public:
  SpriteRef() = default;
  SpriteRef(std::string k) { key = std::move(k); }  // NOLINT: a key reads as a sprite
  SpriteRef(const char* k) { key = k ? k : ""; }    // NOLINT
  SpriteRef(const SpriteRef& o) { key = o.key; }
  SpriteRef& operator=(const SpriteRef& o) { key = o.key; cachedKey_.clear(); cached_ = nullptr; return *this; }
  bool operator==(const SpriteRef& o) const { return key == o.key; }

  const char* Kind() const override { return "sprite"; }
  /// Checks that the sheet and the frame exist.
  bool Resolve(std::string& error) override;
  /// The frame, or nullptr when the key is empty or names nothing.
  const SpriteFrame* get() const {
    // Animators swap keys every few frames; the cache makes the common case a compare.
    if (key.empty()) return nullptr;
    if (cachedGeneration_ == SpriteSheets::generation() && key == cachedKey_) return cached_;
    return Lookup();
  }

 private:
  const SpriteFrame* Lookup() const;
  mutable std::string cachedKey_;
  mutable const SpriteFrame* cached_ = nullptr;
  mutable unsigned cachedGeneration_ = 0;
};

}  // namespace engine
