#include "engine/animation/AnimationSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/animation/Animator.h"
#include "engine/core/SlotGaps.h"

namespace engine {

namespace {
// Animator is final, so its exact type finds every one; far cheaper than a dynamic_cast,
// which walks the class hierarchy of every component a scene load attaches.
Animator* AsAnimator(Component& c) { return typeid(c) == typeid(Animator) ? static_cast<Animator*>(&c) : nullptr; }
}  // namespace

void AnimationSystem::OnComponentAttached(Component& c) {
  if (auto* a = AsAnimator(c)) {
    a->slot_ = animators_.size();
    animators_.push_back(a);
    a->tracked_ = true;
  }
  ComponentsChanged(c.entity());
}

void AnimationSystem::OnComponentDetached(Component& c) {
  if (auto* a = AsAnimator(c)) {
    // Its slot is emptied; the list closes up (keeping its order) before it is next read.
    if (a->tracked_ && a->slot_ < animators_.size() && animators_[a->slot_] == a) {
      animators_[a->slot_] = nullptr;
      ++holes_;
    }
    a->tracked_ = false;
    a->ComponentsChanged();
  }
  // An entity being destroyed loses every component, its animator among them
  // (told above as it goes): telling its animators after each one would walk
  // its components once per component.
  if (!c.entity().destroying()) ComponentsChanged(c.entity());
}

void AnimationSystem::ComponentsChanged(const Entity& e) {
  // Animators keep the components they drive until one of their entity's comes or goes.
  for (auto& comp : e.components())
    if (auto* a = AsAnimator(*comp); a && a->tracked_) a->ComponentsChanged();
}

const std::vector<Animator*>& AnimationSystem::animators() const {
  CloseSlotGaps(animators_, holes_, [](Animator* a, size_t i) { a->slot_ = i; });
  return animators_;
}

void AnimationSystem::PostUpdate(float) {
  // The scaled delta the scene passes in is not used: each animator picks its
  // own clock, so an unscaled one keeps playing while the game is paused.
  // Iterate a copy (a hook may add or remove components); its buffer is kept.
  std::vector<Animator*> snapshot = std::move(snapshot_);
  const std::vector<Animator*>& all = animators();
  snapshot.assign(all.begin(), all.end());
  for (Animator* a : snapshot)
    if (a->enabled && a->entity().activeInHierarchy()) a->Advance(a->FrameDelta());
  snapshot_ = std::move(snapshot);
}

void AddAnimationSystem(Scene& scene) {
  if (scene.GetSystem<AnimationSystem>()) return;
  scene.AddSystem(std::make_unique<AnimationSystem>());
}

}  // namespace engine
