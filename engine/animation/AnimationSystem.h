#pragma once
// AnimationSystem: advances every active animator once per frame, after the
// behaviours' Update (frame step 4), each by the clock of its update mode.
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class Animator;

class AnimationSystem final : public SceneSystem {
 public:
  void OnComponentAttached(Component& c) override;
  void OnComponentDetached(Component& c) override;
  void PostUpdate(float dt) override;
  /// After behaviours and physics-driven systems, before rendering.
  int Order() const override { return 100; }

  /// Every animator in the scene, enabled or not, in attach order.
  const std::vector<Animator*>& animators() const;

 private:
  void ComponentsChanged(const Entity& entity);

  // Removal leaves an empty slot (an animator knows its own), so that taking
  // thousands out is not quadratic; animators() closes the gaps.
  mutable std::vector<Animator*> animators_;
  mutable size_t holes_ = 0;
  std::vector<Animator*> snapshot_;  // reused by PostUpdate, so a frame allocates nothing
};

/// Adds an AnimationSystem to the scene (once; later calls do nothing).
void AddAnimationSystem(Scene& scene);

}  // namespace engine
