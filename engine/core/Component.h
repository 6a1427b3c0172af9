#pragma once
// Component: a piece of data or behaviour attached to one entity. The entity
// (and through it the scene) owns it; everything else links to it with Ref<T>.
#include <string>

#include "engine/core/Object.h"

namespace engine {

class Entity;
class Scene;
class Transform;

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
  bool enabled = true;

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
  Entity* entity_ = nullptr;
  bool pendingDestroy_ = false;
};

}  // namespace engine
