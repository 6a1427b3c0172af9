#pragma once
// The field registry: each component lists its designer fields once,
//
//   template <class V> void Fields(V& v) { v("followAhead", followAhead); v("canMoveBackward", canMoveBackward); }
//
// and that one list drives loading from data, --dump-scene, the trace and the
// remapping of links when an entity tree is copied. A derived class lists its
// base's fields first: `Enemy::Fields(v);`.
//
// A link the behaviour cannot work without is listed through Required:
//   engine::Required(v, "spawnPoint", spawnPoint);
// It is visited like any field; visitors that care (they have a Mark method)
// learn that it is required. `--check-data` reports such a link left empty in
// a level, and the runtime warns when a behaviour starts without it
// (RequiredLinks.h).
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class EnabledFlag;

/// A named link to a shared asset (sprite, sound, animation controller, template).
/// The loader sets `key` and calls Resolve, which finds the asset in its cache.
class AssetHandle {
 public:
  virtual ~AssetHandle() = default;
  std::string key;
  bool empty() const { return key.empty(); }
  virtual const char* Kind() const = 0;
  /// Looks the asset up; false with a message when it does not exist.
  virtual bool Resolve(std::string& error) = 0;
};

/// Type-erased access to a `std::vector<Ref<T>>` field.
class RefListBase {
 public:
  virtual ~RefListBase() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t n) = 0;
  virtual RefBase& At(size_t i) = 0;
};

template <class T>
class RefListAdapter final : public RefListBase {
 public:
  explicit RefListAdapter(std::vector<Ref<T>>& v) : v_(v) {}
  size_t Size() const override { return v_.size(); }
  void Resize(size_t n) override { v_.resize(n); }
  RefBase& At(size_t i) override { return v_[i]; }

 private:
  std::vector<Ref<T>>& v_;
};

template <class T> struct IsRefVector : std::false_type {};
template <class T> struct IsRefVector<std::vector<Ref<T>>> : std::true_type {};

/// Marks given to a field where it is listed.
enum class FieldMark { Required };

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(const char* name, bool& v) = 0;
  virtual void Field(const char* name, int& v) = 0;
  virtual void Field(const char* name, float& v) = 0;
  virtual void Field(const char* name, std::string& v) = 0;
  virtual void Field(const char* name, Vec2& v) = 0;
  virtual void Field(const char* name, Vec3& v) = 0;
  virtual void Field(const char* name, Color& v) = 0;
  virtual void Field(const char* name, std::vector<std::string>& v) = 0;
  virtual void Field(const char* name, std::vector<float>& v) = 0;
  virtual void Field(const char* name, std::vector<int>& v) = 0;
  virtual void FieldRef(const char* name, RefBase& r) = 0;
  virtual void FieldRefList(const char* name, RefListBase& list) = 0;
  virtual void FieldAsset(const char* name, AssetHandle& a) = 0;
  virtual void FieldAssetList(const char* name, std::vector<AssetHandle*>& list) { (void)name; (void)list; }
  /// Called right after the field `name` was visited, for each mark it carries.
  virtual void Mark(const char* name, FieldMark mark) { (void)name; (void)mark; }

  template <class T>
  void operator()(const char* name, T& v) {
    if constexpr (std::is_base_of_v<RefBase, T>) {
      FieldRef(name, v);
    } else if constexpr (IsRefVector<T>::value) {
      RefListAdapter<typename T::value_type::element_type> a(v);
      FieldRefList(name, a);
    } else if constexpr (std::is_base_of_v<AssetHandle, T>) {
      FieldAsset(name, v);
    } else if constexpr (std::is_same_v<T, EnabledFlag>) {
      bool tmp = v;  // visitors see a plain bool; the write back reports a change
      Field(name, tmp);
      v = tmp;
    } else if constexpr (std::is_enum_v<T>) {
      int tmp = static_cast<int>(v);
      Field(name, tmp);
      v = static_cast<T>(tmp);
    } else {
      Field(name, v);
    }
  }
};

/// Lists a field the behaviour cannot work without: visits it, then tells a
/// visitor that has a Mark method that the field is required.
template <class V, class T>
void Required(V& v, const char* name, T& field) {
  v(name, field);
  if constexpr (requires { v.Mark(name, FieldMark::Required); }) v.Mark(name, FieldMark::Required);
}

/// A visitor that does nothing; derive and override what you need.
class FieldVisitorBase : public FieldVisitor {
 public:
  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  void Field(const char*, std::string&) override {}
  void Field(const char*, Vec2&) override {}
  void Field(const char*, Vec3&) override {}
  void Field(const char*, Color&) override {}
  void Field(const char*, std::vector<std::string>&) override {}
  void Field(const char*, std::vector<float>&) override {}
  void Field(const char*, std::vector<int>&) override {}
  void FieldRef(const char*, RefBase&) override {}
  void FieldRefList(const char*, RefListBase&) override {}
  void FieldAsset(const char*, AssetHandle&) override {}
};

}  // namespace engine
