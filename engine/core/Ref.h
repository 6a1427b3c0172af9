#pragma once
// Ref<T>: a non-owning link to an entity or a component. It reads as absent
// (`if (ref)` is false, get() is nullptr) once the target has been destroyed.
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Component;

/// Type-erased view of a Ref used by the field registry (loading, dumping, copying).
class RefBase {
 public:
  virtual ~RefBase() = default;
  virtual Object* GetObject() const = 0;
  /// Points the link at `o`; false (and unchanged) when `o` has the wrong type.
  virtual bool SetObject(Object* o) = 0;
  /// Points the link at the right component of `e` (or `e` itself for entity links).
  virtual bool SetFromEntity(Entity* e) = 0;
  virtual bool IsEntityRef() const = 0;
  virtual const char* TargetTypeName() const = 0;
};

template <class T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) { Reset(p); }  // NOLINT: implicit from a raw pointer is the common use
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Reset(o.get()); }  // NOLINT
  using element_type = T;

  T* get() const { return (ptr_ && life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    obj_ = p;
    if (p) life_ = obj_->Life();
    else life_.reset();
  }

  Object* GetObject() const override { return (obj_ && life_ && life_->alive) ? obj_ : nullptr; }
  bool SetObject(Object* o) override;
  bool SetFromEntity(Entity* e) override;
  bool IsEntityRef() const override { return std::is_same_v<T, Entity>; }
  const char* TargetTypeName() const override;

 private:
  T* ptr_ = nullptr;
  Object* obj_ = nullptr;
  std::shared_ptr<LifeBlock> life_;
};

using EntityRef = Ref<Entity>;

}  // namespace engine
