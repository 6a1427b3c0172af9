#pragma once
// SpriteRef: a designer field naming one sprite frame, "sheet/frame"
// (e.g. "player/small_stand"). An empty key means "no sprite".
#include <cstdint>
#include <cstring>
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
    if (cachedGeneration_ == SpriteSheets::generation() && SameText(key, cachedKey_)) return cached_;
    return Lookup();
  }

 private:
  // Equal strings, compared eight bytes at a time: asked for every sprite
  // every frame, almost always of two equal keys of 15 to 30 characters, where
  // a call to memcmp costs more than the compare itself.
  static bool SameText(const std::string& a, const std::string& b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n < 8) return std::memcmp(p, q, n) == 0;
    // The first and the last eight (overlapping for fewer than sixteen), then those between.
    if (((Word(p) ^ Word(q)) | (Word(p + n - 8) ^ Word(q + n - 8))) != 0) return false;
    for (size_t i = 8; i + 8 < n; i += 8)
      if (Word(p + i) != Word(q + i)) return false;
    return true;
  }
  static std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  }
  const SpriteFrame* Lookup() const;
  mutable std::string cachedKey_;
  mutable const SpriteFrame* cached_ = nullptr;
  mutable unsigned cachedGeneration_ = 0;
};

}  // namespace engine
