#pragma once
// AudioSystem: once a frame (after Update) ticks every audio source in real
// time: starts playOnAwake sources, ends finished clips and passes volume and
// mute changes on. Destroyed sources stop what they play as they go.
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class AudioSource;

class AudioSystem final : public SceneSystem {
 public:
  void OnComponentAttached(Component& c) override;
  void OnComponentDetached(Component& c) override;
  void PostUpdate(float dt) override;
  int Order() const override { return 110; }

  const std::vector<AudioSource*>& sources() const;

 private:
  // A removed source leaves an empty slot (a source knows its own), closed up
  // before the list is next read, so that removing thousands is not quadratic.
  mutable std::vector<AudioSource*> sources_;
  mutable size_t holes_ = 0;
  std::vector<AudioSource*> snapshot_;  // reused by PostUpdate, so a frame allocates nothing
};

/// Adds an AudioSystem to the scene (once; later calls do nothing).
void AddAudioSystem(Scene& scene);

}  // namespace engine
