#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/animation/Animator.h"

namespace engine {

namespace {
// Animator is final, so its exact type finds every one; far cheaper than a dynamic_cast,
// which walks the class hierarchy of every component a scene load attaches.
Animator* AsAnimator(Component& c) { return typeid(c) == typeid(Animator) ? static_cast<Animator*>(&c) : nullptr; }
}  // namespace

void AnimationSystem::OnComponentAttached(Component& c) {
  if (auto* a = AsAnimator(c)) {
    animators_.push_back(a);
    a->tracked_ = true;
  }
  ComponentsChanged(c.entityPtr());
}

void AnimationSystem::OnComponentDetached(Component& c) {
  if (auto* a = AsAnimator(c)) {
    animators_.erase(std::remove(animators_.begin(), animators_.end(), a), animators_.end());
    a->tracked_ = false;
    a->ComponentsChanged();
  }
  ComponentsChanged(c.entityPtr());
}

void AnimationSystem::ComponentsChanged(const Entity* e) {
  // Animators keep the components they drive until one of their entity's comes or goes.
  for (Animator* a : animators_)
    if (a->entityPtr() == e) a->ComponentsChanged();
}

void AnimationSystem::PostUpdate(float) {
  // The scaled delta the scene passes in is not used: each animator picks its
  // own clock, so an unscaled one keeps playing while the game is paused.
  // Iterate a copy (a hook may add or remove components); its buffer is kept.
  std::vector<Animator*> snapshot = std::move(snapshot_);
  snapshot.assign(animators_.begin(), animators_.end());
  for (Animator* a : snapshot)
    if (a->enabled && a->entity().activeInHierarchy()) a->Advance(a->FrameDelta());
  snapshot_ = std::move(snapshot);
}

void AddAnimationSystem(Scene& scene) {
  if (scene.GetSystem<AnimationSystem>()) return;
  scene.AddSystem(std::make_unique<AnimationSystem>());
}

}  // namespace engine
