#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"

namespace engine {

namespace {
// AudioSource is final, so its exact type finds every one; far cheaper than a dynamic_cast,
// which walks the class hierarchy of every component a scene load attaches.
AudioSource* AsSource(Component& c) {
  return typeid(c) == typeid(AudioSource) ? static_cast<AudioSource*>(&c) : nullptr;
}
}  // namespace

// Inline here, where it runs for every source every frame; most are silent most of the time.
inline bool AudioSource::Idle() const {
  return !hasMain_ && oneShots_.empty() && (awoken_ || !enabled || !entityPtr() || !entity().activeInHierarchy());
}

void AudioSystem::OnComponentAttached(Component& c) {
  if (auto* s = AsSource(c)) sources_.push_back(s);
}

void AudioSystem::OnComponentDetached(Component& c) {
  if (auto* s = AsSource(c)) sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::PostUpdate(float) {
  // Sources keep real time themselves; the scaled delta does not matter here.
  // Iterate a copy (a hook may add or remove components); its buffer is kept.
  std::vector<AudioSource*> snapshot = std::move(snapshot_);
  snapshot.assign(sources_.begin(), sources_.end());
  for (AudioSource* s : snapshot)
    if (!s->Idle()) s->Tick();
  snapshot_ = std::move(snapshot);
}

void AddAudioSystem(Scene& scene) {
  if (scene.GetSystem<AudioSystem>()) return;
  scene.AddSystem(std::make_unique<AudioSystem>());
}

}  // namespace engine
