/*
 * Works out what a source is playing from time stamps alone, and sends the backend matching
 * commands. Each voice is stamped with the source's own clock, which stands still during a pause.
 * Play and PlayOneShot add voices, and Tick must run regularly to retire those whose length has
 * passed and to forward volume changes.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
int g_nextSourceId = 1;
}

AudioSource::AudioSource() : id_(g_nextSourceId++) {}


AudioSource::~AudioSource() {
  if (touched_ && (hasMain_ || !oneShots_.empty())) Audio::Backend().ReleaseSource(id_);
}

void AudioSource::OnDetach() {
  if (touched_) Audio::Backend().ReleaseSource(id_);
  // Keeps the destructor from releasing the source a second time.
  touched_ = false;
  hasMain_ = false;
  oneShots_.clear();
}

double AudioSource::Clock() const {
  // Paused at 10 and resumed at 14, the clock shows 10 throughout the pause and 11 at real time
  // 15, so voices do not age while silent.
  double paused = pausedTotal_ + (paused_ ? Time::unscaledTime - pausedAt_ : 0.0);
  return Time::unscaledTime - paused;
}

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

const std::string& AudioSource::OwnerName() const {
  static const std::string none;
  return entityPtr() ? entity().name() : none;
}

void AudioSource::Play() {
  const AudioClip* c = clip.get();
  if (!c) return;  // a missing clip was reported when it was looked up
  AudioBackend& backend = Audio::Backend();
  // The pause has to be closed before the new voice is stamped. Resuming also lets paused
  // one-shots carry on.
  if (paused_) {
    pausedTotal_ += Time::unscaledTime - pausedAt_;
    paused_ = false;
    backend.Resume(id_);
  }
  main_ = Voice{Clock(), c->length()};
  hasMain_ = true;
  // Remembered so that Tick sends the volume only when it differs from this.
  sentVolume_ = EffectiveVolume();
  touched_ = true;
  backend.Play(id_, OwnerName(), *c, sentVolume_, loop);
}

void AudioSource::Pause() {
  if (paused_ || (!isPlaying() && oneShotCount() == 0)) return;
  paused_ = true;
  pausedAt_ = Time::unscaledTime;
  Audio::Backend().Pause(id_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  pausedTotal_ += Time::unscaledTime - pausedAt_;
  paused_ = false;
  Audio::Backend().Resume(id_);
}

void AudioSource::Stop() {
  if (paused_) pausedTotal_ += Time::unscaledTime - pausedAt_;
  paused_ = false;
  const bool wasSounding = hasMain_ || !oneShots_.empty();
  hasMain_ = false;
  oneShots_.clear();
  if (wasSounding) Audio::Backend().Stop(id_);
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
  const AudioClip* c = shot.get();
  if (!c) return;
  // During a pause the stamp is the frozen clock, so the shot still has its full length left when
  // the source resumes.
  oneShots_.push_back(Voice{Clock(), c->length()});
  touched_ = true;
  AudioBackend& backend = Audio::Backend();
  backend.PlayOneShot(id_, OwnerName(), *c, std::clamp(EffectiveVolume() * volumeScale, 0.0f, 1.0f));
  // A paused source stays silent: the shot is heard once the source is unpaused.
  if (paused_) backend.Pause(id_);
}

bool AudioSource::isPlaying() const {
  if (!hasMain_ || paused_) return false;
  return loop || Clock() - main_.start < main_.length;
}

float AudioSource::time() const {
  if (!hasMain_) return 0.0f;
  const double elapsed = Clock() - main_.start;
  const double len = main_.length;
  if (len <= 0) return 0.0f;
  // In a looping clip of 2 seconds, 7.5 elapsed seconds give position 1.5.
  if (loop) return static_cast<float>(std::fmod(elapsed, len));
  return static_cast<float>(std::min(elapsed, len));
}

int AudioSource::oneShotCount() const {
  const double now = Clock();
  int n = 0;
  for (auto& v : oneShots_) n += now - v.start < v.length;
  return n;
}

void AudioSource::Tick() {
  if (!awoken_ && enabled && entityPtr() && entity().activeInHierarchy()) {
    // Set even when playOnAwake is off, so switching that on later does not start the clip.
    awoken_ = true;
    if (playOnAwake) Play();
  }
  const double now = Clock();
  if (hasMain_ && !loop && now - main_.start >= main_.length) {
    hasMain_ = false;
    Audio::Backend().StopMain(id_);
  }
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [now](const Voice& v) { return now - v.start >= v.length; }),
                  oneShots_.end());
  // The effective volume is compared, so muting is sent as a change to 0.
  if (hasMain_ && EffectiveVolume() != sentVolume_) {
    sentVolume_ = EffectiveVolume();
    Audio::Backend().SetVolume(id_, sentVolume_);
  }
}

}  // namespace engine
