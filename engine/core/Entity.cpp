/*
 * Applies changes to an entity's tag, layer, activity and components, and passes tag, activity and
 * attachment changes on to the scene. Setting a tag or activity to its current value returns
 * early, so the scene hears only real changes. Activity in the hierarchy is computed by walking up
 * the parents and cached per entity.
 */
#include "engine/core/Entity.h"

#include "engine/core/Scene.h"

namespace engine {

Entity::Entity(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

void Entity::SetTag(std::string t) {
  if (t == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(t);
  scene_->TagChanged(*this, old);
}

Entity::~Entity() = default;

void Entity::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("entity '{}': layer {} is out of range 0..31", name_, layer);
    return;
  }
  if (layer != layer_) {
    layer_ = layer;
    ++layerVersion_;
  }
}

bool Entity::ComputeActiveInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->entity().active_) return false;
  return true;
}

void Entity::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // Static, so one increment outdates every entity's cached activeInHierarchy, descendants
  // included, before the scene is told.
  ++activityEpoch_;
  transform_.Touch();
  scene_->ActivationChanged(*this);
}

Component& Entity::Attach(std::unique_ptr<Component> c) {
  Component& ref = *c;
  c->entity_ = this;
  components_.push_back(std::move(c));
  scene_->OnAttached(ref);
  return ref;
}

Entity* Entity::parentEntity() const {
  auto* p = transform_.parent();
  return p ? &p->entity() : nullptr;
}

std::string Entity::path() const {
  std::string p = name_;
  for (const Entity* x = parentEntity(); x; x = x->parentEntity()) p = x->name_ + "/" + p;
  return p;
}

Entity* Entity::FindChild(std::string_view path) const {
  auto* t = transform_.Find(path);
  return t ? &t->entity() : nullptr;
}

}  // namespace engine

namespace engine {
void EnabledFlag::Changed() {
  // A component not yet attached has no entity, so writing its flag, as a registry clone does,
  // notifies nobody.
  if (Entity* e = owner_->entity_) e->scene().EnabledChanged(*owner_);
}

bool Component::isActiveAndEnabled() const { return enabled && entity_ && entity_->activeInHierarchy(); }
}  // namespace engine
