#pragma once
// CastCache: dynamic_cast from a component (or object) to a class T, with the
// answer remembered per dynamic class. libstdc++ compares class names with
// strcmp on every step of a failed dynamic_cast, and looking a component up
// among an entity's others fails on most of them: the user interface's layout
// alone does it thousands of times a frame. For one dynamic class the offset
// from the object to its T part is always the same, so it is found once.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <type_traits>
#include <vector>

namespace engine {

class CastCache {
 public:
  /// The offset of T in an object of class `t`, kNone when it has none, or
  /// kUnknown when not asked before.
  static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  static constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;
  std::ptrdiff_t Find(const std::type_info* t) const {
    if (slots_.empty()) return kUnknown;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(t) & mask;; i = (i + 1) & mask) {
      if (slots_[i].type == t) return slots_[i].offset;
      if (!slots_[i].type) return kUnknown;
    }
  }
  void Add(const std::type_info* t, std::ptrdiff_t offset);

  /// As dynamic_cast<T*>(p).
  template <class T, class From> static T* Cast(From* p) {
    if constexpr (std::is_base_of_v<T, From>) {
      return p;
    } else {
      if (!p) return nullptr;
      static CastCache cache;
      const std::type_info* t = &typeid(*p);
      std::ptrdiff_t off = cache.Find(t);
      if (off == kUnknown) {
        T* r = dynamic_cast<T*>(p);
        cache.Add(t, r ? reinterpret_cast<const char*>(r) - reinterpret_cast<const char*>(p) : kNone);
        return r;
      }
      if (off == kNone) return nullptr;
      using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
      return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + off);
    }
  }

 private:
  static size_t Hash(const std::type_info* t) {
    auto v = reinterpret_cast<std::uintptr_t>(t);
    return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 32);
  }
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = kUnknown;
  };
  std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
  size_t count_ = 0;
};

}  // namespace engine
