#pragma once
// Entity: a named, tagged node of the scene with a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/CastCache.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class Entity final : public Object {
 public:
  Entity(Scene& scene, std::string name);
  ~Entity() override;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  /// True when the tag equals `t` exactly.
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  /// Physics layer index (0..31); see the physics layer table for names.
  int layer() const { return layer_; }
  void SetLayer(int layer);
  /// Increases on every layer change (physics refilters contacts).
  unsigned layerVersion() const { return layerVersion_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    // Asked by every system for every component each frame: kept until any
    // entity is activated or deactivated or any parent link changes.
    const unsigned long long key = activityEpoch_ + Transform::HierarchyGeneration();
    if (activeKey_ != key) {
      activeKey_ = key;
      activeInHierarchy_ = ComputeActiveInHierarchy();
    }
    return activeInHierarchy_;
  }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }

  // Components.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  /// Adds an already built component (used by loaders and copies).
  Component& Attach(std::unique_ptr<Component> c);

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* p = CastCache::Cast<T>(c.get())) return p;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = CastCache::Cast<T>(c.get())) out.push_back(p);
    return out;
  }
  /// Depth first, this entity first. Inactive entities are skipped unless asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* p = GetComponent<T>()) return p;
    for (auto* child : transform_.children())
      if (auto* p = child->entity().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T> T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->parentEntity())
      if (auto* p = e->GetComponent<T>()) return p;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Entity* parentEntity() const;
  /// "Root/Child/Name": the names from the root down to this entity.
  std::string path() const;
  /// Direct child by name (or "A/B" path).
  Entity* FindChild(std::string_view path) const;

  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  bool pendingDestroy() const { return pendingDestroy_; }
  /// Being taken apart by the current round of destruction: every component goes.
  bool destroying() const { return destroying_; }
  /// Grows with creation: entities compare by it in scene order.
  unsigned long long sceneOrder() const { return sceneOrder_; }

 private:
  friend class Scene;
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* p = CastCache::Cast<T>(c.get())) out.push_back(p);
    for (auto* child : transform_.children()) child->entity().CollectInChildren<T>(out, includeInactive);
  }

  bool ComputeActiveInHierarchy() const;

  static inline unsigned long long activityEpoch_ = 1;
  Scene* scene_;
  unsigned long long sceneOrder_ = 0;
  mutable unsigned long long activeKey_ = 0;
  mutable bool activeInHierarchy_ = true;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  unsigned layerVersion_ = 0;
  bool active_ = true;
  bool dontDestroyOnLoad_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;      // taken by the current round of deferred destruction
  bool awoken_ = false;          // Awake has run for its behaviours
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- Component inline helpers that need Entity ----
inline Transform& Component::transform() const { return entity_->transform(); }
inline Scene& Component::scene() const { return entity_->scene(); }
inline const std::string& Component::name() const { return entity_->name(); }
inline const std::string& Component::tag() const { return entity_->tag(); }
template <class T> T* Component::GetComponent() const { return entity_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return entity_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return entity_->GetComponentInParent<T>(); }

// ---- Ref<T> members that need complete types ----
std::string DemangledName(const std::type_info& t);

template <class T> bool Ref<T>::SetObject(Object* o) {
  if (!o) { Reset(); return true; }
  if (auto* p = CastCache::Cast<T>(o)) { Reset(p); return true; }
  return false;
}
template <class T> bool Ref<T>::SetFromEntity(Entity* e) {
  if (!e) { Reset(); return true; }
  if constexpr (std::is_same_v<T, Entity>) {
    Reset(e);
    return true;
  } else {
    if (auto* p = e->GetComponent<T>()) { Reset(p); return true; }
    return false;
  }
}
template <class T> const char* Ref<T>::TargetTypeName() const {
  static const std::string name = DemangledName(typeid(T));
  return name.c_str();
}

}  // namespace engine
