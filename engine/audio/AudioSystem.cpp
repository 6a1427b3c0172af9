#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <typeinfo>

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/SlotGaps.h"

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
  if (auto* s = AsSource(c)) {
    s->slot_ = sources_.size();
    sources_.push_back(s);
  }
}

void AudioSystem::OnComponentDetached(Component& c) {
  if (auto* s = AsSource(c); s && s->slot_ < sources_.size() && sources_[s->slot_] == s) {
    sources_[s->slot_] = nullptr;
    ++holes_;
  }
}

const std::vector<AudioSource*>& AudioSystem::sources() const {
  CloseSlotGaps(sources_, holes_, [](AudioSource* s, size_t i) { s->slot_ = i; });
  return sources_;
}

void AudioSystem::PostUpdate(float) {
  // Sources keep real time themselves; the scaled delta does not matter here.
  // Iterate a copy (a hook may add or remove components); its buffer is kept.
  std::vector<AudioSource*> snapshot = std::move(snapshot_);
  const std::vector<AudioSource*>& all = sources();
  snapshot.assign(all.begin(), all.end());
  for (AudioSource* s : snapshot)
    if (!s->Idle()) s->Tick();
  snapshot_ = std::move(snapshot);
}

void AddAudioSystem(Scene& scene) {
  if (scene.GetSystem<AudioSystem>()) return;
  scene.AddSystem(std::make_unique<AudioSystem>());
}

}  // namespace engine
