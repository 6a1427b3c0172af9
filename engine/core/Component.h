#pragma once
// Component: a piece of data or behaviour attached to one entity. The entity
// (and through it the scene) owns it; everything else links to it with Ref<T>.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Component;
class Entity;
class Scene;
class Transform;

/// The type of Component::enabled: reads and writes like a bool. A write that
/// changes the value tells the scene, which keeps its lists of live components
/// (what the frame hooks and the systems visit) in step with it.
class EnabledFlag {
 public:
  explicit EnabledFlag(Component& owner) : owner_(&owner) {}
  EnabledFlag(const EnabledFlag&) = delete;
  operator bool() const { return value_; }
  EnabledFlag& operator=(bool v) {
    if (v != value_) {
      value_ = v;
      Changed();
    }
    return *this;
  }
  /// Takes the other's value (the owner stays).
  EnabledFlag& operator=(const EnabledFlag& other) { return *this = other.value_; }

 private:
  void Changed();
  Component* owner_;
  bool value_ = true;
};

class Component : public Object {
 public:
  Component() = default;
  // Components are never copied by C++ copy: the registry makes a fresh one
  // and copies its designer fields (ComponentRegistry::Register).
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  /// Designer-visible switch: a disabled behaviour gets no Start/Update/FixedUpdate;
  /// a disabled collider takes no part in physics; a disabled renderer draws nothing.
  EnabledFlag enabled{*this};

  Entity& entity() const { return *entity_; }
  Entity* entityPtr() const { return entity_; }
  Transform& transform() const;
  Scene& scene() const;
  const std::string& name() const;
  const std::string& tag() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  /// True when enabled and the entity is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// True once the component is marked for destruction (it goes at the end of the frame).
  bool pendingDestroy() const { return pendingDestroy_; }

  /// Name of the registered type (for messages and dumps).
  std::string TypeName() const;

  /// Called by the entity once the component is attached (systems register here).
  virtual void OnAttach() {}
  /// Called right before the component is deleted (systems unregister here).
  virtual void OnDetach() {}

 private:
  friend class Entity;
  friend class Scene;
  friend class Behaviour;
  friend class EnabledFlag;
  Entity* entity_ = nullptr;
  unsigned long long attachSerial_ = 0;  // when it was attached, scene-wide: orders one entity's components
  unsigned long long tracked_ = 0;       // the scene's per-type lists that hold it, one bit each
  bool attached_ = false;                // from its attachment to its removal from the scene's lists
  bool isBehaviour_ = false;
  bool pendingDestroy_ = false;
};

}  // namespace engine
